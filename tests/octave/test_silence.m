function test_silence()
% TEST_SILENCE  A sound call prints nothing, neither through Octave nor on
% the process's own output streams: sound calls run in a child Octave whose
% whole output (stdout and stderr) is captured.
  here = fileparts(mfilename('fullpath'));
  modulehome = fileparts(which('quorvel'));
  octave = fullfile(OCTAVE_HOME, 'bin', 'octave-cli');
  command = sprintf(['"%s" --norc --no-gui --quiet --path "%s" --path "%s" ' ...
                     '--eval "silentcalls(); exit(0)" 2>&1'], octave, modulehome, here);
  [status, output] = system(command);
  asserttrue(status == 0, 'child Octave failed (%d): %s', status, output);
  % Octave itself may print one line at exit about an ignored exception.
  lines = strsplit(strtrim(output), "\n");
  lines = lines(~cellfun(@isempty, lines));
  lines = lines(cellfun(@isempty, strfind(lines, 'ignoring const execution_exception')));
  asserttrue(isempty(lines), 'sound calls printed: %s', strjoin(lines, ' | '));
end
