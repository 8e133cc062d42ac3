function test_fuzz()
% TEST_FUZZ  A few thousand random argument lists (counts, classes, shapes,
% values, non-finite numbers) in one process: no crash, every refused call
% carries the identifier the rules predict, every served call returns
% results of the right shapes (and the right values when only shapes were
% changed), and a sound call at the end still matches the oracle.
  rand('state', 17);
  randn('state', 17);
  calls = 3000;
  served = 0;
  refusedkinds = {};
  for call = 1:calls
    p = randi(4); m = randi(4); N = randi(4);
    model = randommodel(p, m, N);
    args = [modelargs(model), {randommode()}];
    valueschanged = false;
    for change = 1:randi([0 3])
      [args, touchedvalues] = mutate(args);
      valueschanged = valueschanged || touchedvalues;
    end
    nout = randi([0 3]);
    expected = predictrefusal(args, nout);

    outputs = cell(1, max(nout, 1));
    try
      if nout == 0
        quorvel(args{:});
        outputs{1} = ans;
      else
        [outputs{1:nout}] = quorvel(args{:});
      end
      got = '';
    catch refusal
      got = refusal.identifier;
      asserttrue(strncmp(got, 'quorvel:', 8) && ~isempty(refusal.message), ...
                 'call %d: refusal without a quorvel: identifier: "%s" %s', call, got, refusal.message);
    end
    asserttrue(strcmp(got, expected), 'call %d: expected "%s", got "%s"', call, expected, got);
    if ~isempty(got)
      refusedkinds{end+1} = got;
      continue;
    end

    served = served + 1;
    rowsof = size(args{6}, 1);
    periods = numel(args{1}) / size(args{1}, 1);
    asserttrue(isequal(size(outputs{1}), [rowsof periods]), 'call %d: statepath size', call);
    if nout == 2
      asserttrue(isequal(size(outputs{2}), [1 periods]), 'call %d: loglik size', call);
    end
    mode = modevalue(args{10});
    if ~valueschanged && mode == 1 && nout == 2
      [expectedpath, expectedloglik] = jointgaussianoracle(reshapeasmodel(args));
      assertclose(outputs{1}, expectedpath, 1e-8, sprintf('call %d statepath', call));
      assertclose(outputs{2}, expectedloglik, 1e-8, sprintf('call %d loglik', call));
    end
  end

  % Every path was taken a fair number of times.
  kinds = {'quorvel:inputcount', 'quorvel:outputcount', 'quorvel:inputclass', ...
           'quorvel:modeclass', 'quorvel:dimension', 'quorvel:elementcount'};
  for k = 1:numel(kinds)
    count = sum(strcmp(refusedkinds, kinds{k}));
    printf('%s: %d\n', kinds{k}, count);
    asserttrue(count >= 20, 'too few %s refusals', kinds{k});
  end
  asserttrue(served >= 300, 'only %d of %d calls were served', served, calls);

  randn('state', 2);
  model = randommodel(3, 2, 6);
  [path, loglik] = quorvel(modelargs(model){:}, 1);
  [expectedpath, expectedloglik] = jointgaussianoracle(model);
  assertclose(path, expectedpath, 1e-9, 'statepath after the fuzz run');
  assertclose(loglik, expectedloglik, 1e-9, 'loglik after the fuzz run');
  printf('%d calls, %d served\n', calls, served);
end

function mode = randommode()
% A mode of a random class, finite or not, mostly sound.
  values = [0 1 2 3 -1 0.5 1.7 2.5 -2.5 NaN Inf -Inf 2^31 -2^31 2^32+1 1e300];
  value = values(randi(numel(values)));
  switch randi(8)
    case 1, mode = int32(value);
    case 2, mode = single(value);
    case 3, mode = uint8(value);
    case 4, mode = int64(value);
    otherwise, mode = value;
  end
end

function mode = modevalue(value)
% The mode the module acts on (1, 2 or other, as 0), from the scalar.
  v = double(full(value));
  if v >= 1 && v < 2
    mode = 1;
  elseif v >= 2 && v < 3
    mode = 2;
  else
    mode = 0;
  end
end

function [args, valueschanged] = mutate(args)
% One random change to the argument list.
  valueschanged = false;
  slot = randi(max(numel(args), 1));
  switch randi(13)
    case 1                                   % drop an input
      if ~isempty(args), args(slot) = []; end
    case 2                                   % an extra input
      args{end+1} = randn(2);
    case 3                                   % another class
      if ~isempty(args), args{slot} = otherclass(args{slot}); end
    case 4                                   % one element fewer
      if ~isempty(args) && ~isempty(args{slot}) && isnumeric(args{slot})
        args{slot} = args{slot}(1:end-1);
      end
    case 5                                   % one element more
      if ~isempty(args) && isnumeric(args{slot})
        args{slot} = [args{slot}(:); 1];
      end
    case 6                                   % empty
      if ~isempty(args), args{slot} = zeros(randi([0 2]), 0); end
    case 7                                   % same elements, other shape
      if ~isempty(args) && isnumeric(args{slot})
        args{slot} = args{slot}(:)';
      end
    case 8                                   % same elements, a column
      if ~isempty(args) && isnumeric(args{slot})
        args{slot} = args{slot}(:);
      end
    case {9, 10}                             % non-finite or extreme values
      if ~isempty(args) && isnumeric(args{slot}) && ~isempty(args{slot})
        specials = [NaN Inf -Inf 1e308 -1e308 0 realmin];
        args{slot}(randi(numel(args{slot}))) = specials(randi(numel(specials)));
        valueschanged = true;
      end
    case 11                                  % a non-scalar or odd mode
      if numel(args) >= 10
        choices = {[1 2], [], 'x', true, complex(1, 1), {2}, int8([1; 2])};
        args{10} = choices{randi(numel(choices))};
      end
    case 13                                  % no rows or columns in yobs or transition
      if numel(args) >= 6
        shapes = {zeros(0, 3), zeros(2, 0), zeros(0, 0)};
        target = [1 6];
        args{target(randi(2))} = shapes{randi(3)};
      end
    case 12                                  % zero-valued factors
      if ~isempty(args) && isnumeric(args{slot})
        args{slot} = zeros(size(args{slot}));
        valueschanged = true;
      end
  end
end

function value = otherclass(value)
% VALUE in a random class other than full real double (or the same).
  if ~isnumeric(value) && ~islogical(value)
    value = randn(2);
  end
  switch randi(11)
    case 1, value = single(value);
    case 2, value = int32(value);
    case 3, value = uint16(abs(value));
    case 4, value = value > 0;
    case 5, value = repmat('q', size(value));
    case 6, value = num2cell(value);
    case 7, value = struct('field', value);
    case 8, if ismatrix(value) && isnumeric(value), value = sparse(double(value)); end
    case 9, value = complex(double(value), 1);
    case 10, value = @() 1;
    case 11, value = double(value);
  end
end

function model = reshapeasmodel(args)
% The model the module sees in ARGS: p, N from yobs, m from transition.
  [p, N] = size(args{1});
  m = size(args{6}, 1);
  model = struct('yobs', reshape(args{1}, p, N), 'obsconst', args{2}, ...
                 'obsload', reshape(args{3}, p, m, N), 'obsshock', reshape(args{4}, p, p, N), ...
                 'stateconst', reshape(args{5}, m, N), 'transition', reshape(args{6}, m, m), ...
                 'stateshock', reshape(args{7}, m, m), 'initmean', args{8}(:), ...
                 'initshock', reshape(args{9}, m, m));
end
