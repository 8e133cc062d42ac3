function message = expectrefusal(identifier, args, nout)
% EXPECTREFUSAL  Calls quorvel(args{:}) with NOUT outputs and raises an
% error unless the call is refused with IDENTIFIER. Returns the message.
  outputs = cell(1, max(nout, 1));
  try
    if nout == 0
      quorvel(args{:});
    else
      [outputs{1:nout}] = quorvel(args{:});
    end
  catch refusal
    if ~strcmp(refusal.identifier, identifier)
      error('expected %s, got "%s": %s', identifier, refusal.identifier, refusal.message);
    end
    message = refusal.message;
    return;
  end
  error('expected refusal %s, but the call was served', identifier);
end
