% NILEEXAMPLE  The local level model on the annual flow of the Nile,
% 1871-1970: prints the total log-likelihood and writes a plot of the data,
% the smoothed level and 40 simulation-smoother draws of the level.
%
%   octave-cli --path <directory of quorvel.mex> nileexample.m [nile.png]
%
% The model: y_t = alpha_t + eps_t, alpha_{t+1} = alpha_t + eta_t, with
% Var(eps_t) = 15099, Var(eta_t) = 1469.1 and alpha_1 ~ N(0, 10^7).
1;

here = fileparts(mfilename('fullpath'));
% The plot goes to the .png file named last on the command line, if any.
arguments = argv();
pngfile = 'nile.png';
if ~isempty(arguments) && numel(arguments{end}) > 4 && strcmpi(arguments{end}(end-3:end), '.png')
  pngfile = arguments{end};
end

data = load(fullfile(here, 'nile.dat'));
year = data(:, 1)';
flow = data(:, 2)';
N = numel(flow);

sigma2eps = 15099;
sigma2eta = 1469.1;
initmean = 0;
initvar = 1e7;
model = {flow, zeros(1, N), ones(1, N), sqrt(sigma2eps) * ones(1, N), zeros(1, N), ...
         1, sqrt(sigma2eta), initmean, sqrt(initvar)};

[level, loglik] = quorvel(model{:}, 1);
printf('Nile local level model, %d years: total log-likelihood %.6f\n', N, sum(loglik));

ndraws = 40;
draws = zeros(ndraws, N);
for k = 1:ndraws
  draws(k, :) = quorvel(model{:}, 2);      % a new clock seed on every call
end

% gnuplot draws without a display; its advice to use another toolkit does
% not apply to a headless run.
warning('off', 'Octave:gnuplot-graphics');
graphics_toolkit('gnuplot');
figure_ = figure('visible', 'off', 'paperunits', 'inches', 'paperposition', [0 0 9 5]);
hold on;
plot(year, draws', 'color', [0.75 0.82 0.95], 'linewidth', 0.5);
plot(year, flow, 'o', 'color', [0.2 0.2 0.2], 'markersize', 3);
plot(year, level, 'color', [0.8 0.1 0.1], 'linewidth', 2);
hold off;
xlim([year(1) year(end)]);
set(gca, 'fontsize', 10);
xlabel('year');
ylabel('annual flow (10^8 m^3)');
title(sprintf('Nile flow (o), smoothed level (red) and %d draws of the level (blue)', ndraws), ...
      'fontsize', 11);
print(figure_, '-dpngcairo', '-r100', pngfile);
close(figure_);
printf('wrote %s\n', pngfile);
