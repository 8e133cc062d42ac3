function assertclose(actual, expected, tolerance, what)
% ASSERTCLOSE  Raises an error naming WHAT unless ACTUAL and EXPECTED have
% the same size and max |actual - expected| <= tolerance * max(1, max|expected|).
  if ~isequal(size(actual), size(expected))
    error('%s: size %s, expected %s', what, mat2str(size(actual)), mat2str(size(expected)));
  end
  scale = max(1, max(abs(expected(:))));
  gap = max(abs(actual(:) - expected(:)));
  if isempty(gap), return; end
  if ~(gap <= tolerance * scale)
    error('%s: off by %g (scale %g, tolerance %g)', what, gap, scale, tolerance);
  end
end
