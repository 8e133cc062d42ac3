function model = randommodel(p, m, N)
% RANDOMMODEL  A random, well-conditioned state-space model with p observed
% series, m states and N periods, drawn from the current randn stream.
% Every array has its shape as the module documents it; the per-period
% arrays (d_t, Z_t, S_t, c_t) change from period to period.
  T = randn(m);
  T = 0.9 * T / max(abs(eig(T)));                 % stable transition
  model.yobs = randn(p, N);
  model.obsconst = 0.5 * randn(p, N);
  model.obsload = randn(p, m, N);
  model.obsshock = 0.3 * randn(p, p, N);
  for t = 1:N
    model.obsshock(:, :, t) = model.obsshock(:, :, t) + eye(p);   % S_t invertible
  end
  model.stateconst = 0.5 * randn(m, N);
  model.transition = T;
  model.stateshock = 0.5 * randn(m) + 0.5 * eye(m);
  model.initmean = randn(m, 1);
  model.initshock = randn(m) + eye(m);
end
