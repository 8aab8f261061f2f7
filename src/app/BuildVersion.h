#pragma once
// The build's version: its commit, and a digest of the changes of a tree that had any. A
// recording names it, and only the same build replays it.

namespace game {

const char* BuildVersion();

}  // namespace game
