#pragma once
// Placeholder until timed routines land.
namespace platform {
class Routine {};
}  // namespace platform
