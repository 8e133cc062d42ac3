function [smoothmean, loglik, condcov] = jointgaussianoracle(model)
% JOINTGAUSSIANORACLE  Smoothed state means, per-period log densities and
% the conditional covariance of the stacked states, from the joint Gaussian
% distribution of all states and observations (no recursions).
%
%   smoothmean  m x N     E(alpha_t | y_1 ... y_N)
%   loglik      1 x N     log p(y_t | y_1 ... y_{t-1}), with the constant
%                         1.8378770942368803 in place of log(2 pi) per
%                         observation, as the module documents
%   condcov     mN x mN   Var(alpha | y), states stacked period by period
%
% The states are a linear map of standard normals u = [z; eta_1 ...
% eta_{N-1}] and the observations add S_t eps_t; every covariance follows
% from that map, and the conditioning is done by dense linear solves.
  [p, N] = size(model.yobs);
  m = rows(model.transition);
  T = model.transition;
  R = model.stateshock;
  Pf = model.initshock;
  Z = reshape(model.obsload, p, m, N);
  S = reshape(model.obsshock, p, p, N);
  c = reshape(model.stateconst, m, N);
  d = reshape(model.obsconst, p, N);
  lnconst = 1.8378770942368803;

  % Means of the states.
  statemean = zeros(m, N);
  statemean(:, 1) = model.initmean(:);
  for t = 1:N-1
    statemean(:, t+1) = c(:, t) + T * statemean(:, t);
  end

  % states = mean + A u, u standard normal of m*N elements.
  A = zeros(m*N, m*N);
  for t = 1:N
    rowsel = (t-1)*m + (1:m);
    A(rowsel, 1:m) = T^(t-1) * Pf;
    for s = 1:t-1                                  % eta_s enters from t = s+1
      A(rowsel, s*m + (1:m)) = T^(t-1-s) * R;
    end
  end
  Zblock = zeros(p*N, m*N);
  Sblock = zeros(p*N, p*N);
  for t = 1:N
    Zblock((t-1)*p + (1:p), (t-1)*m + (1:m)) = Z(:, :, t);
    Sblock((t-1)*p + (1:p), (t-1)*p + (1:p)) = S(:, :, t);
  end
  stateVar = A * A';
  obsStateCov = Zblock * stateVar;
  obsVar = obsStateCov * Zblock' + Sblock * Sblock';
  obsVar = (obsVar + obsVar') / 2;
  obsmean = d(:) + Zblock * statemean(:);
  deviation = model.yobs(:) - obsmean;

  smoothmean = reshape(statemean(:) + obsStateCov' * (obsVar \ deviation), m, N);
  condcov = stateVar - obsStateCov' * (obsVar \ obsStateCov);

  % log p(y_t | past) from the conditional moments of y_t given y_1..y_{t-1}.
  loglik = zeros(1, N);
  for t = 1:N
    now = (t-1)*p + (1:p);
    past = 1:(t-1)*p;
    if isempty(past)
      condmean = zeros(p, 1);
      condvar = obsVar(now, now);
    else
      gain = obsVar(now, past) / obsVar(past, past);
      condmean = gain * deviation(past);
      condvar = obsVar(now, now) - gain * obsVar(past, now);
    end
    condvar = (condvar + condvar') / 2;
    e = deviation(now) - condmean;
    loglik(t) = -0.5 * (p * lnconst + log(det(condvar)) + e' * (condvar \ e));
  end
end
