% QUORVEL  Kalman smoother and simulation smoother for a linear Gaussian
% state-space model.
%
%   [statepath, loglik] = quorvel(yobs, obsconst, obsload, obsshock, ...
%                                 stateconst, transition, stateshock, ...
%                                 initmean, initshock, mode)
%
% The model, for periods t = 1 ... N, with eps_t and eta_t independent
% standard normal vectors:
%
%   y_t         = d_t + Z_t alpha_t + S_t eps_t          (p observations)
%   alpha_{t+1} = c_t + T alpha_t + R eta_t              (m states)
%   alpha_1     ~ N(a_1, P_f P_f')
%
% so that the measurement covariance is H_t = S_t S_t' and the state-noise
% covariance is R R'. The intercept c_t of the step from period t to t+1 is
% column t of stateconst; its last column has no effect on the results.
%
% Inputs (full real double arrays; p, N and m are taken from the sizes of
% yobs and transition, and only the element count of the others matters,
% so obsload may also be given as a p x (m*N) matrix):
%
%   yobs        p x N        observations, column t for period t
%   obsconst    p x N        observation intercepts d_t
%   obsload     p x m x N    loadings Z_t, one p x m matrix per period
%   obsshock    p x p x N    measurement-shock factors S_t
%   stateconst  m x N        state intercepts, column t is c_t
%   transition  m x m        transition matrix T
%   stateshock  m x m        state-shock factor R
%   initmean    m x 1        initial state mean a_1
%   initshock   m x m        initial covariance factor P_f
%   mode        real numeric scalar, truncated toward zero:
%                 1      smoothed state means and the log-likelihood row
%                 2      one draw of the state path given the observations
%                        (simulation smoother); the random numbers are
%                        seeded from the system clock on every call
%                 other  smoothed state means only (0, 3, -1, NaN, ...)
%
% Outputs:
%
%   statepath   m x N   smoothed state means E(alpha_t | y_1 ... y_N), or in
%                       mode 2 one draw from the distribution of the state
%                       path given the observations; column t for period t
%   loglik      1 x N   mode 1: log density of each period's innovation
%                       v_t under N(0, F_t), so sum(loglik) is the Gaussian
%                       log-likelihood; zeros in every other mode
%
% A call with the wrong number of inputs or outputs, an input of another
% class, or sizes that do not agree is refused with an error whose
% identifier starts with "quorvel:", before any work is done. Numerical
% trouble (a singular innovation covariance, say) is not an error: it shows
% as NaN or Inf in the results.
%
% Example (local level model):
%
%   y = randn(1, 50);  N = numel(y);
%   [level, ll] = quorvel(y, zeros(1, N), ones(1, N), ones(1, N), ...
%                         zeros(1, N), 1, 0.5, 0, 10, 1);
%   total = sum(ll);
