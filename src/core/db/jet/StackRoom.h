#pragma once

#include <cstddef>

namespace qw::db::jet {

// The bytes of the calling thread's stack left below the caller's frame; the largest size_t when
// the thread's stack cannot be told.
std::size_t stackRoom();

// True while a step of the parser or of a pass over its tree may go one level deeper: the room
// left holds the deepest level measured, many times over, and the raising of the error that
// ends a statement nested too deeply.
bool roomForAnotherLevel();

// Raises DatabaseError when !roomForAnotherLevel(): every recursive step of the passes over a
// parsed statement asks first.
void requireRoomForAnotherLevel();

} // namespace qw::db::jet
