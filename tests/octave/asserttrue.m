function asserttrue(condition, varargin)
% ASSERTTRUE  Raises an error with the printf-style message VARARGIN unless
% CONDITION holds.
  if ~condition
    error(varargin{:});
  end
end
