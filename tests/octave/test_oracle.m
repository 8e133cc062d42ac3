function test_oracle()
% TEST_ORACLE  The smoothed path and the log densities against the joint
% Gaussian of all states and observations, and the mode-2 draws against
% the conditional distribution of the states given the observations.

  % p, m, N: scalar model, one period, p > m, p < m, p = m.
  cases = [1 1 1; 1 1 6; 2 3 5; 3 2 4; 4 4 3; 2 5 1; 3 1 7];
  randn('state', 5);
  for k = 1:rows(cases)
    p = cases(k, 1); m = cases(k, 2); N = cases(k, 3);
    model = randommodel(p, m, N);
    args = modelargs(model);
    [path, loglik] = quorvel(args{:}, 1);
    [expectedpath, expectedloglik] = jointgaussianoracle(model);
    what = sprintf('p=%d m=%d N=%d', p, m, N);
    assertclose(path, expectedpath, 1e-9, [what ' statepath']);
    assertclose(loglik, expectedloglik, 1e-9, [what ' loglik']);
  end

  % The local level model on the Nile data, with a nearly diffuse start.
  nile = load(fullfile(fileparts(mfilename('fullpath')), '..', '..', 'example', 'nile.dat'));
  nile = nile(:, 2);
  N = numel(nile);
  level = struct('yobs', nile(:)', 'obsconst', zeros(1, N), 'obsload', ones(1, N), ...
                 'obsshock', sqrt(15099) * ones(1, N), 'stateconst', zeros(1, N), ...
                 'transition', 1, 'stateshock', sqrt(1469.1), 'initmean', 0, ...
                 'initshock', sqrt(1e7));
  [path, loglik] = quorvel(modelargs(level){:}, 1);
  [expectedpath, expectedloglik] = jointgaussianoracle(level);
  assertclose(path, expectedpath, 1e-9, 'Nile smoothed level');
  assertclose(sum(loglik), sum(expectedloglik), 1e-10, 'Nile total log-likelihood');

  % Mode 2 without state noise and with a known first state: the draw has
  % nothing random left and equals the smoothed path.
  randn('state', 9);
  model = randommodel(2, 3, 6);
  model.stateshock = zeros(3);
  model.initshock = zeros(3);
  args = modelargs(model);
  assertclose(quorvel(args{:}, 2), quorvel(args{:}, 0), 1e-12, 'noise-free draw');

  % Mode 2 draws: sample mean and covariance against Var(alpha | y).
  randn('state', 21);
  model = randommodel(2, 2, 4);
  args = modelargs(model);
  [expectedpath, ~, condcov] = jointgaussianoracle(model);
  draws = 4000;
  sample = zeros(numel(expectedpath), draws);
  for k = 1:draws
    sample(:, k) = reshape(quorvel(args{:}, 2), [], 1);
  end
  sd = sqrt(diag(condcov));
  zscore = (mean(sample, 2) - expectedpath(:)) ./ (sd / sqrt(draws));
  asserttrue(all(abs(zscore) < 5), 'draw means off the smoothed path: max |z| = %g', ...
             max(abs(zscore)));
  samplecov = cov(sample');
  % Each entry's standard error is at most sqrt(2 / draws) of sd_i sd_j.
  scaledgap = abs(samplecov - condcov) ./ (sd * sd');
  asserttrue(all(scaledgap(:) < 5 * sqrt(2 / draws)), ...
             'draw covariance off Var(alpha | y): max scaled gap %g', max(scaledgap(:)));
end
