/*
 * Hands out references to one static record per layer, constant-initialised and so ready before
 * any dynamic initialiser runs.
 */
#include "engine/state.h"

namespace rq {
namespace {

constinit EngineApiState apiState;
constinit EngineFront front;
constinit EngineCore core;
constinit EngineSettings settings;

}  // namespace

EngineApiState& ApiState() { return apiState; }
EngineFront& Front() { return front; }
EngineCore& Core() { return core; }
EngineSettings& Settings() { return settings; }

}  // namespace rq
