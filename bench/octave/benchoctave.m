function benchoctave(modelfiles, hostmodelfile, trials, mintime, mcodebudget)
% BENCHOCTAVE  Times quorvel (the module) against kalmansmoothermcode (plain
% m-code) from Octave on the benchmark models, and the host's cost of one
% call on a one-period model. Prints one line per result for the driver:
%
%   BLAS   the BLAS that Octave reports
%   CHECK  p m N  statepath_mcode loglik_mcode statepath_core loglik_core
%          statepath_scale loglik_scale
%          (largest absolute differences, mode 1: module against m-code,
%          and module through the host against the core called directly;
%          then the largest absolute result values)
%   TIME   p m N mode module_seconds mcode_seconds   (per call, medians;
%          mcode NaN when skipped)
%   HOST   p m N seconds                             (per call, median)
%   DGEMM  gflops    Octave's 256 x 256 product rate (median)
%
%   modelfiles     cell array of benchmodeldump files
%   hostmodelfile  the one-period model's file
%   trials         timed trials per figure (the median is printed)
%   mintime        seconds each trial runs at least
%   mcodebudget    the m-code is timed only where one call takes less

  printf('BLAS %s\n', version('-blas'));
  for k = 1:numel(modelfiles)
    model = readbenchmodel(modelfiles{k});
    [spmodule, llmodule] = callmodule(model, 1);
    [spmcode, llmcode] = kalmansmoothermcode(model.yobs, model.obsconst, ...
        model.obsload, model.obsshock, model.stateconst, model.transition, ...
        model.stateshock, model.initmean, model.initshock, 1);
    printf('CHECK %d %d %d %.3e %.3e %.3e %.3e %.3e %.3e\n', model.p, model.m, ...
           model.N, maxabs(spmodule - spmcode), maxabs(llmodule - llmcode), ...
           maxabs(spmodule - model.statepath), maxabs(llmodule - model.loglik), ...
           maxabs(spmodule), maxabs(llmodule));
    for mode = 0:2
      first = tic;
      timemcode(model, mode, 1);
      if toc(first) < mcodebudget
        [modulesec, mcodesec, ratio] = pairedtimes(model, mode, trials, mintime);
      else
        modulesec = mediantime(@timemodule, model, mode, trials, mintime);
        mcodesec = NaN;
        ratio = NaN;
      end
      printf('TIME %d %d %d %d %.6e %.6e %.6e\n', model.p, model.m, model.N, ...
             mode, modulesec, mcodesec, ratio);
    end
  end

  model = readbenchmodel(hostmodelfile);
  hostsec = mediantime(@timemodule, model, 0, trials, mintime);
  printf('HOST %d %d %d %.6e\n', model.p, model.m, model.N, hostsec);
  productsec = mediantime(@timeproduct, [], 0, trials, mintime);
  printf('DGEMM %.3f\n', 2 * 256^3 / productsec / 1e9);
end

% timeproduct: seconds that `calls` 256 x 256 products take, of two
% independent operands (a * a' would be done by dsyrk, at half the work).
function seconds = timeproduct(~, ~, calls)
  a = reshape(1 ./ (mod(0:256^2 - 1, 97) + 1), 256, 256);
  b = reshape(1 ./ (mod(0:256^2 - 1, 89) + 1), 256, 256);
  start = tic;
  for k = 1:calls
    c = a * b;
  end
  seconds = toc(start);
end

function [statepath, loglik] = callmodule(model, mode)
  [statepath, loglik] = quorvel(model.yobs, model.obsconst, model.obsload, ...
      model.obsshock, model.stateconst, model.transition, model.stateshock, ...
      model.initmean, model.initshock, mode);
end

function value = maxabs(difference)
  value = max(abs(difference(:)));
end

% mediantime: the median over `trials` of the per-call time of
% timer(model, mode, calls), with calls chosen so a trial lasts mintime.
function seconds = mediantime(timer, model, mode, trials, mintime)
  first = timer(model, mode, 1);
  calls = max(1, ceil(mintime / max(first, 1e-7)));
  pertrial = zeros(1, trials);
  for k = 1:trials
    pertrial(k) = timer(model, mode, calls) / calls;
  end
  seconds = median(pertrial);
end

% pairedtimes: the medians over `trials` of the per-call times of the
% module and of the m-code, each trial timing one right after the other,
% and the median of the trials' ratios m-code / module, which a slow phase
% of the machine shifts far less than either time.
function [modulesec, mcodesec, ratio] = pairedtimes(model, mode, trials, mintime)
  modulecalls = max(1, ceil(mintime / max(timemodule(model, mode, 1), 1e-7)));
  mcodecalls = max(1, ceil(mintime / max(timemcode(model, mode, 1), 1e-7)));
  moduletrial = zeros(1, trials);
  mcodetrial = zeros(1, trials);
  for k = 1:trials
    moduletrial(k) = timemodule(model, mode, modulecalls) / modulecalls;
    mcodetrial(k) = timemcode(model, mode, mcodecalls) / mcodecalls;
  end
  modulesec = median(moduletrial);
  mcodesec = median(mcodetrial);
  ratio = median(mcodetrial ./ moduletrial);
end

% timemodule, timemcode: seconds that `calls` calls take, the loop written
% out (no function handle per call) as a user's sampler loop would be.
function seconds = timemodule(model, mode, calls)
  start = tic;
  for k = 1:calls
    [statepath, loglik] = quorvel(model.yobs, model.obsconst, model.obsload, ...
        model.obsshock, model.stateconst, model.transition, ...
        model.stateshock, model.initmean, model.initshock, mode);
  end
  seconds = toc(start);
end

function seconds = timemcode(model, mode, calls)
  start = tic;
  for k = 1:calls
    [statepath, loglik] = kalmansmoothermcode(model.yobs, model.obsconst, ...
        model.obsload, model.obsshock, model.stateconst, model.transition, ...
        model.stateshock, model.initmean, model.initshock, mode);
  end
  seconds = toc(start);
end
