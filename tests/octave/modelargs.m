function args = modelargs(model)
% MODELARGS  The nine array inputs of quorvel, in call order, from a model
% struct with the fields yobs ... initshock.
  args = {model.yobs, model.obsconst, model.obsload, model.obsshock, ...
          model.stateconst, model.transition, model.stateshock, ...
          model.initmean, model.initshock};
end
