function silentcalls()
% SILENTCALLS  Sound calls in every mode and with every output count, which
% must write nothing at all; run in a child process by test_silence.
  randn('state', 4);
  args = modelargs(randommodel(2, 3, 8));
  for mode = [0 1 2 3]
    [path, loglik] = quorvel(args{:}, mode);
    path = quorvel(args{:}, mode);
    quorvel(args{:}, mode);
  end
end
