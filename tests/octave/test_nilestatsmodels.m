function test_nilestatsmodels()
% TEST_NILESTATSMODELS  The Nile local level model against statsmodels'
% Kalman smoother (another implementation, run by /usr/bin/python3). The
% module's constant 1.8378770942368803 in place of log(2 pi) makes each
% period's log density lower by 0.5 (1.8378770942368803 - log(2 pi)).
  here = fileparts(mfilename('fullpath'));
  datafile = fullfile(here, '..', '..', 'example', 'nile.dat');
  [status, output] = system(sprintf('/usr/bin/python3 "%s" "%s"', ...
                                    fullfile(here, 'nilestatsmodels.py'), datafile));
  if status == 77
    error('octavetest:skip', 'statsmodels is not installed');
  end
  asserttrue(status == 0, 'statsmodels reference failed (%d): %s', status, output);
  reference = sscanf(output, '%f', [2 Inf]);

  nile = load(datafile);
  y = nile(:, 2)';
  N = numel(y);
  asserttrue(columns(reference) == N, 'reference has %d periods', columns(reference));
  [level, loglik] = quorvel(y, zeros(1, N), ones(1, N), sqrt(15099) * ones(1, N), ...
                            zeros(1, N), 1, sqrt(1469.1), 0, sqrt(1e7), 1);
  constantshift = 0.5 * (1.8378770942368803 - log(2 * pi));
  assertclose(loglik, reference(1, :) - constantshift, 1e-11, 'per-year log density');
  assertclose(level, reference(2, :), 1e-10, 'smoothed level');
  assertclose(sum(loglik) - sum(reference(1, :)), -N * constantshift, 1e-9, ...
              'total log-likelihood shift');
end
