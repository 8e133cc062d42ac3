function test_refusals()
% TEST_REFUSALS  Every kind of refused call, with its identifier and its
% message, each followed by a sound call that still works; and a call whose
% working storage cannot be obtained.
  randn('state', 3);
  model = randommodel(3, 4, 5);            % p = 3, m = 4, N = 5
  sound = [modelargs(model), {1}];
  [soundpath, soundloglik] = quorvel(sound{:});

  % Each row: identifier, the call's inputs, outputs requested, and a fragment
  % of the message it must carry.
  refusals = {
    'quorvel:inputcount',   {},                         2, 'but was given 0.'
    'quorvel:inputcount',   sound(1:9),                 2, 'but was given 9.'
    'quorvel:inputcount',   [sound, {1}],               1, 'but was given 11.'
    'quorvel:outputcount',  sound,                      3, 'but 3 were requested.'
    'quorvel:inputclass',   with(sound, 1, sparse(model.yobs)), 2, 'yobs (input 1) must be a full real double array, but is a sparse double array (3 x 5).'
    'quorvel:inputclass',   with(sound, 2, complex(model.obsconst)), 2, 'obsconst (input 2) must be a full real double array, but is a complex double array (3 x 5).'
    'quorvel:inputclass',   with(sound, 3, single(model.obsload)), 2, 'obsload (input 3) must be a full real double array, but is a single array (3 x 4 x 5).'
    'quorvel:inputclass',   with(sound, 4, int32(model.obsshock)), 0, 'but is an int32 array'
    'quorvel:inputclass',   with(sound, 5, model.stateconst > 0), 2, 'but is a logical array'
    'quorvel:inputclass',   with(sound, 6, repmat('a', 4, 4)), 2, 'transition (input 6)'
    'quorvel:inputclass',   with(sound, 7, num2cell(model.stateshock)), 2, 'stateshock (input 7)'
    'quorvel:inputclass',   with(sound, 8, struct('a', 1)), 2, 'initmean (input 8)'
    'quorvel:inputclass',   with(sound, 9, @sin), 1, 'initshock (input 9)'
    'quorvel:inputclass',   with(sound, 1, uint8(model.yobs)), 2, 'but is a uint8 array (3 x 5).'
    'quorvel:inputclass',   with(sound, 6, sparse(model.transition)), 2, 'transition (input 6)'
    'quorvel:modeclass',    with(sound, 10, '1'), 2, 'mode (input 10) must be a real numeric scalar, but is a char array (1 x 1).'
    'quorvel:modeclass',    with(sound, 10, true), 2, 'logical'
    'quorvel:modeclass',    with(sound, 10, [1 2]), 2, 'but is a double array (1 x 2).'
    'quorvel:modeclass',    with(sound, 10, []), 2, 'but is a double array (0 x 0).'
    'quorvel:modeclass',    with(sound, 10, complex(1, 0)), 2, 'complex'
    'quorvel:modeclass',    with(sound, 10, {1}), 2, 'cell'
    'quorvel:modeclass',    with(sound, 10, struct('mode', 1)), 2, 'struct'
    'quorvel:dimension',    with(sound, 1, zeros(3, 0)), 2, 'yobs must be nobs x nperiod with nobs and nperiod from 1 to 2147483647, but has 3 rows and 0 columns.'
    'quorvel:dimension',    with(sound, 1, zeros(0, 5)), 2, 'but has 0 rows and 5 columns.'
    'quorvel:dimension',    with(sound, 1, zeros(2^31, 0)), 2, 'but has 2147483648 rows and 0 columns.'
    'quorvel:dimension',    with(sound, 1, zeros(0, 2^31)), 2, 'but has 0 rows and 2147483648 columns.'
    'quorvel:dimension',    with(sound, 6, zeros(0, 4)), 2, 'transition must have nstate rows, from 1 to 2147483647, but has 0.'
    'quorvel:dimension',    with(sound, 6, zeros(2^31, 0)), 2, 'but has 2147483648.'
    'quorvel:elementcount', with(sound, 2, model.obsconst(1:end-1)), 2, 'obsconst must have nobs*nperiod = 15 elements (3 x 5), but has 14.'
    'quorvel:elementcount', with(sound, 3, model.obsload(1:end-1)), 2, 'obsload must have nobs*nstate*nperiod = 60 elements (3 x 4 x 5), but has 59.'
    'quorvel:elementcount', with(sound, 4, [model.obsshock(:); 0]), 2, 'obsshock must have nobs*nobs*nperiod = 45 elements (3 x 3 x 5), but has 46.'
    'quorvel:elementcount', with(sound, 5, model.stateconst(:, 1:4)), 2, 'stateconst must have nstate*nperiod = 20 elements (4 x 5), but has 16.'
    'quorvel:elementcount', with(sound, 6, [model.transition, zeros(4, 1)]), 2, 'transition must have nstate*nstate = 16 elements (4 x 4), but has 20.'
    'quorvel:elementcount', with(sound, 6, model.transition(:)), 2, 'obsload must have nobs*nstate*nperiod = 240 elements (3 x 16 x 5), but has 60.'
    'quorvel:elementcount', with(sound, 7, []), 2, 'stateshock must have nstate*nstate = 16 elements (4 x 4), but has 0.'
    'quorvel:elementcount', with(sound, 8, [model.initmean; 0]), 2, 'initmean must have nstate = 4 elements, but has 5.'
    'quorvel:elementcount', with(sound, 9, model.initshock(1:3, :)), 2, 'initshock must have nstate*nstate = 16 elements (4 x 4), but has 12.'
    'quorvel:elementcount', with(sound, 1, model.yobs(:)'), 2, 'obsshock must have nobs*nobs*nperiod = 15 elements (1 x 1 x 15), but has 45.'
  };
  % In the last two rows the dimensions come from the reshaped yobs and
  % transition: p = 1 and N = 15 agree with the counts of obsconst and
  % obsload, m = 16 with none.

  for k = 1:rows(refusals)
    [identifier, args, nout, expected] = refusals{k, :};
    message = expectrefusal(identifier, args, nout);
    asserttrue(~isempty(strfind(message, expected)), ...
               'refusal %d (%s): message "%s" lacks "%s"', k, identifier, message, expected);
    [path, loglik] = quorvel(sound{:});
    asserttrue(isequal(path, soundpath) && isequal(loglik, soundloglik), ...
               'the sound call after refusal %d gives other results', k);
  end

  refuseoutofmemory(sound, soundpath, soundloglik);
end

function args = with(args, slot, value)
% WITH  The argument list ARGS with input SLOT replaced by VALUE.
  args{slot} = value;
end

function refuseoutofmemory(sound, soundpath, soundloglik)
% A model whose stored L matrices (8 m^2 N bytes: 72 GB for m = 3000,
% N = 1000) cannot be obtained, with every input consistent. N grows on a
% machine with more memory; where even that cannot fail (memory
% overcommitted without limit, or a huge machine) the case is skipped.
  m = 3000;
  overcommit = str2double(fileread('/proc/sys/vm/overcommit_memory'));
  meminfo = fileread('/proc/meminfo');
  kilobytes = @(field) str2double(regexp(meminfo, [field ':\s*(\d+)'], 'tokens', 'once'));
  memorybytes = 1024 * (kilobytes('MemTotal') + kilobytes('SwapTotal'));
  N = max(1000, ceil(2 * memorybytes / (8 * m^2)));
  if overcommit == 1 || N > 20000
    printf('out-of-memory case skipped (overcommit %d, %g GB)\n', overcommit, memorybytes / 1e9);
    return;
  end
  huge = {zeros(1, N), zeros(1, N), ones(1, m * N), ones(1, N), zeros(m, N), ...
          zeros(m), zeros(m), zeros(m, 1), zeros(m), 1};
  message = expectrefusal('quorvel:outofmemory', huge, 2);
  asserttrue(~isempty(strfind(message, 'out of memory')) && ...
             ~isempty(strfind(message, sprintf('nstate = %d, nperiod = %d', m, N))), ...
             'out-of-memory message "%s"', message);
  expectrefusal('quorvel:outofmemory', huge, 1);
  clear huge;
  [path, loglik] = quorvel(sound{:});
  asserttrue(isequal(path, soundpath) && isequal(loglik, soundloglik), ...
             'the sound call after the out-of-memory refusal gives other results');
end
