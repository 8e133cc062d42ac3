function runoctavetest(name)
% RUNOCTAVETEST  Runs the test function NAME and exits Octave with status 0
% when it returns, 77 (skipped) when it raises an error with identifier
% octavetest:skip, or 1 when it raises any other error (which is printed),
% so that CTest can judge the test by the exit code.
  try
    feval(name);
  catch failure
    if strcmp(failure.identifier, 'octavetest:skip')
      fprintf('%s skipped: %s\n', name, failure.message);
      exit(77);
    end
    fprintf(2, '%s FAILED: %s\n', name, failure.message);
    for k = 1:numel(failure.stack)
      fprintf(2, '  at %s line %d\n', failure.stack(k).name, failure.stack(k).line);
    end
    exit(1);
  end
  fprintf('%s passed\n', name);
  exit(0);
end
