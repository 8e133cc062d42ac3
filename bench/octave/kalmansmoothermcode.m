function [statepath, loglik] = kalmansmoothermcode(yobs, obsconst, obsload, ...
    obsshock, stateconst, transition, stateshock, initmean, initshock, mode)
% KALMANSMOOTHERMCODE  The smoother written as plain vectorised m-code, the
% way a user would write it without a compiled module: one loop over the
% periods with matrix products and \ and / inside. Same arguments, results
% and recursions as quorvel (column t of stateconst is the intercept of the
% step from t to t+1; mode 1 adds the log densities, mode 2 makes one
% simulation-smoother draw by mean correction, other modes give the mean).
%
%   yobs p x N, obsconst p x N, obsload p x m x N, obsshock p x p x N,
%   stateconst m x N, transition m x m, stateshock m x m, initmean m x 1,
%   initshock m x m, mode scalar; statepath m x N, loglik 1 x N.

  [p, N] = size(yobs);
  m = size(transition, 1);
  Z = reshape(obsload, p, m, N);
  S = reshape(obsshock, p, p, N);
  T = transition;
  RRt = stateshock * stateshock';
  P1 = initshock * initshock';
  lntwopi = 1.8378770942368803;   % the module's constant for ln(2 pi)

  y = yobs;
  if mode == 2
    % Unconditional simulation with zero intercepts and zero initial mean.
    simpath = zeros(m, N);
    simpath(:, 1) = initshock * randn(m, 1);
    for t = 1:N
      y(:, t) = y(:, t) - Z(:, :, t) * simpath(:, t) - S(:, :, t) * randn(p, 1);
      if t < N
        simpath(:, t + 1) = T * simpath(:, t) + stateshock * randn(m, 1);
      end
    end
  end

  % Forward filter, keeping F_t^-1 v_t and L_t for the backward pass.
  a = initmean(:);
  P = P1;
  finvv = zeros(p, N);
  Lstore = zeros(m, m, N);
  loglik = zeros(1, N);
  for t = 1:N
    Zt = Z(:, :, t);
    v = y(:, t) - obsconst(:, t) - Zt * a;
    PZt = P * Zt';
    F = Zt * PZt + S(:, :, t) * S(:, :, t)';
    K = (T * PZt) / F;
    L = T - K * Zt;
    finvv(:, t) = F \ v;
    if mode == 1
      loglik(t) = -0.5 * (p * lntwopi + log(det(F)) + v' * finvv(:, t));
    end
    Lstore(:, :, t) = L;
    a = stateconst(:, t) + T * a + K * v;
    P = T * P * L' + RRt;
  end

  % Backward recursion r_{t-1} = Z_t' F_t^-1 v_t + L_t' r_t from r_N = 0.
  r = zeros(m, N);          % column t holds r_t
  rnext = zeros(m, 1);
  for t = N:-1:1
    rprev = Z(:, :, t)' * finvv(:, t) + Lstore(:, :, t)' * rnext;
    if t > 1
      r(:, t - 1) = rprev;
    end
    rnext = rprev;
  end
  r0 = rnext;

  % Rebuild along the state equation with the smoothed disturbances.
  statepath = zeros(m, N);
  statepath(:, 1) = initmean(:) + P1 * r0;
  for t = 2:N
    statepath(:, t) = stateconst(:, t - 1) + RRt * r(:, t - 1) + ...
                      T * statepath(:, t - 1);
  end
  if mode == 2
    statepath = statepath + simpath;
  end
end
