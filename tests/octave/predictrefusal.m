function identifier = predictrefusal(args, nout)
% PREDICTREFUSAL  The identifier with which quorvel must refuse the call
% quorvel(args{:}) with NOUT outputs, or '' when the call must be served:
% the module's rules written out independently, checked in the same order.
  identifier = '';
  if numel(args) ~= 10
    identifier = 'quorvel:inputcount'; return;
  end
  if nout > 2
    identifier = 'quorvel:outputcount'; return;
  end
  for k = 1:9
    a = args{k};
    if ~(isa(a, 'double') && isreal(a) && ~issparse(a))
      identifier = 'quorvel:inputclass'; return;
    end
  end
  mode = args{10};
  if ~(isnumeric(mode) && isreal(mode) && numel(mode) == 1)
    identifier = 'quorvel:modeclass'; return;
  end
  sizes = size(args{1});
  p = sizes(1);
  N = prod(sizes(2:end));
  m = size(args{6}, 1);
  inrange = @(n) n >= 1 && n <= 2147483647;
  if ~inrange(p) || ~inrange(N) || ~inrange(m)
    identifier = 'quorvel:dimension'; return;
  end
  expected = [p*N, p*m*N, p*p*N, m*N, m*m, m*m, m, m*m];
  for k = 2:9
    if numel(args{k}) ~= expected(k-1)
      identifier = 'quorvel:elementcount'; return;
    end
  end
end
