function model = readbenchmodel(filename)
% READBENCHMODEL  A model written by benchmodeldump: the nine model arrays
% in quorvel's shapes, p, m, N, and the module's mode-1 results on it
% (statepath m x N, loglik 1 x N) as computed by the core.
  fid = fopen(filename, 'r');
  if fid < 0
    error('readbenchmodel: cannot open %s', filename);
  end
  cleanup = onCleanup(@() fclose(fid));
  dims = fread(fid, 3, 'int32');
  p = dims(1); m = dims(2); N = dims(3);
  model.p = p; model.m = m; model.N = N;
  model.yobs = readarray(fid, [p, N]);
  model.obsconst = readarray(fid, [p, N]);
  model.obsload = readarray(fid, [p, m, N]);
  model.obsshock = readarray(fid, [p, p, N]);
  model.stateconst = readarray(fid, [m, N]);
  model.transition = readarray(fid, [m, m]);
  model.stateshock = readarray(fid, [m, m]);
  model.initmean = readarray(fid, [m, 1]);
  model.initshock = readarray(fid, [m, m]);
  model.statepath = readarray(fid, [m, N]);
  model.loglik = readarray(fid, [1, N]);
end

function array = readarray(fid, shape)
  count = prod(shape);
  [values, got] = fread(fid, count, 'double');
  if got ~= count
    error('readbenchmodel: the file ends early');
  end
  array = reshape(values, shape);
end
