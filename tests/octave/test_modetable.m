function test_modetable()
% TEST_MODETABLE  The mode conversion through its observable effect, the
% shapes of the results, inputs left unchanged, one or zero outputs, inputs
% given with other shapes of the same element count, and non-finite inputs.
  randn('state', 11);
  model = randommodel(3, 5, 40);
  args = modelargs(model);
  [path1, loglik1] = quorvel(args{:}, 1);

  % Shapes: a 3 x 40 yobs with a 5 x 5 transition.
  asserttrue(isequal(size(path1), [5 40]) && isequal(size(loglik1), [1 40]), ...
             'results are %s and %s, expected 5 x 40 and 1 x 40', ...
             mat2str(size(path1)), mat2str(size(loglik1)));
  asserttrue(all(isfinite(loglik1)) && all(loglik1 ~= 0), 'mode 1 must fill loglik');
  [path0, loglik0] = quorvel(args{:}, 0);
  asserttrue(isequal(path0, path1), 'mode 0 must give the smoothed path of mode 1');
  asserttrue(isequal(loglik0, zeros(1, 40)), 'mode 0 must give zeros in loglik');

  % The mode table: values that act as 1, as 2, and as neither. The large
  % values catch a conversion that wraps modulo 2^32 (4294967297 -> 1).
  actsasone = {1, 1.999, int32(1), uint8(1), single(1.5), sparse(1)};
  actsastwo = {2, 2.5, 2.999, int8(2), single(2), sparse(2)};
  actsasother = {0, -0, 0.7, -0.7, -1.5, 3, -1, 2147483647, 2147483647.5, ...
                 2147483648, Inf, -2147483648, -2147483648.5, -2147483649, -Inf, ...
                 NaN, 4294967297, 4294967298, -4294967295, -4294967294, 1e300, ...
                 -1e300, int64(4294967297), uint64(18446744073709551615), ...
                 int16(-1), realmin, sparse(0)};
  for k = 1:numel(actsasone)
    [path, loglik] = quorvel(args{:}, actsasone{k});
    asserttrue(isequal(path, path1) && isequal(loglik, loglik1), ...
               'mode %s must act as 1', describevalue(actsasone{k}));
  end
  for k = 1:numel(actsastwo)
    [path, loglik] = quorvel(args{:}, actsastwo{k});
    asserttrue(isequal(loglik, zeros(1, 40)), 'mode %s: loglik must be zeros', describevalue(actsastwo{k}));
    asserttrue(all(isfinite(path(:))) && ~isequal(path, path0), ...
               'mode %s must act as 2 (a random draw)', describevalue(actsastwo{k}));
  end
  for k = 1:numel(actsasother)
    [path, loglik] = quorvel(args{:}, actsasother{k});
    asserttrue(isequal(path, path0) && isequal(loglik, zeros(1, 40)), ...
               'mode %s must give the smoothed path and zeros', describevalue(actsasother{k}));
  end

  % Mode 2 is random: two calls differ.
  draw1 = quorvel(args{:}, 2);
  draw2 = quorvel(args{:}, 2);
  asserttrue(~isequal(draw1, draw2), 'two mode-2 draws must differ');

  % Inputs unchanged in every mode (compared with copies of their own).
  kept = cellfun(@(a) a * 1, args, 'UniformOutput', false);
  for mode = [0 1 2 3 -1]
    [~, ~] = quorvel(args{:}, mode);
    quorvel(args{:}, mode);
    for k = 1:9
      asserttrue(isequaln(args{k}, kept{k}), 'input %d changed in mode %d', k, mode);
    end
  end

  % One or zero outputs requested.
  onlypath = quorvel(args{:}, 1);
  asserttrue(isequal(onlypath, path1), 'one output must be the statepath');
  quorvel(args{:}, 1);
  asserttrue(isequal(ans, path1), 'ans must hold the statepath');
  onlydraw = quorvel(args{:}, 2);
  asserttrue(isequal(size(onlydraw), [5 40]), 'one-output draw has the wrong size');
  for repeat = 1:200                      % a released second result each time
    quorvel(args{:}, 1);
    onlypath = quorvel(args{:}, 2);
  end

  % A single period gives m x 1 and 1 x 1.
  oneperiod = modelargs(randommodel(2, 4, 1));
  [path, loglik] = quorvel(oneperiod{:}, 1);
  asserttrue(isequal(size(path), [4 1]) && isequal(size(loglik), [1 1]), ...
             'one period gives %s and %s', mat2str(size(path)), mat2str(size(loglik)));

  % Only element counts matter; Octave's ranges and diagonal matrices are
  % read as the full arrays they stand for.
  reshaped = args;
  reshaped{3} = reshape(model.obsload, 3, 5 * 40);
  reshaped{4} = reshape(model.obsshock, 9, 40);
  reshaped{5} = model.stateconst(:);
  reshaped{8} = model.initmean';
  reshaped{9} = reshape(model.initshock, 5, 1, 5);
  [path, loglik] = quorvel(reshaped{:}, 1);
  asserttrue(isequal(path, path1) && isequal(loglik, loglik1), ...
             'inputs of other shapes with the same counts must give the same results');
  lazy = args;
  lazy{6} = 0.8 * eye(5);                  % diagonal matrix
  lazy{7} = eye(5);
  lazy{9} = eye(5);
  dense = lazy;
  dense{6} = full(lazy{6}); dense{7} = full(lazy{7}); dense{9} = full(lazy{9});
  [pathlazy, logliklazy] = quorvel(lazy{:}, 1);
  [pathfull, loglikfull] = quorvel(dense{:}, 1);
  asserttrue(isequal(pathlazy, pathfull) && isequal(logliklazy, loglikfull), ...
             'diagonal-matrix inputs must act as their full matrices');
  N = 30;
  ranged = {1:N, zeros(1, N), ones(1, N), ones(1, N), zeros(1, N), 1, 1, 0, 3};
  expanded = ranged;
  expanded{1} = full(double(1:N) + 0);
  [pathrange, loglikrange] = quorvel(ranged{:}, 1);
  [pathexpanded, loglikexpanded] = quorvel(expanded{:}, 1);
  asserttrue(isequal(pathrange, pathexpanded) && isequal(loglikrange, loglikexpanded), ...
             'a range input must act as its full row');

  % Non-finite numbers are not refused: they spread into the results.
  withnan = args;
  withnan{1}(2, 7) = NaN;
  [path, loglik] = quorvel(withnan{:}, 1);
  asserttrue(any(isnan(path(:))) && isnan(loglik(7)), 'a NaN in yobs must spread');
  withinf = args;
  withinf{6}(1, 1) = Inf;
  [path, ~] = quorvel(withinf{:}, 0);
  asserttrue(any(~isfinite(path(:))), 'an Inf in transition must spread');
  singular = args;
  singular{3}(:, :, 9) = 0;                % Z_9 = 0 and S_9 = 0: F_9 = 0
  singular{4}(:, :, 9) = 0;
  [path, loglik] = quorvel(singular{:}, 1);
  asserttrue(any(~isfinite(path(:))) && ~isfinite(loglik(9)), ...
             'a singular innovation covariance must show as non-finite results');

  % Earlier calls (other sizes, modes, failures) leave no trace.
  [path, loglik] = quorvel(args{:}, 1);
  asserttrue(isequal(path, path1) && isequal(loglik, loglik1), ...
             'a call after others must repeat the first results');
end

function text = describevalue(value)
  text = sprintf('%s %.17g', class(value), double(full(value)));
end
