#include "console/output.h"

OutputRoom g_output_room;

namespace {

// The buffer and the slack past its end for a quick field, alone, so that
// AddressSanitizer sees where they end.
char8_t g_data[kOutputBufferSize + kQuickField];

enum class State {
  kUnopened,
  kOpen,
  kShut,  ///< Lost to a failed write or closed: nothing more goes out.
};

struct Output {
  Device device;
  State state = State::kUnopened;
};

Output g_output;

/// Sets the output's state, and the end of the room with it: there is none
/// but while the output is open.
void Become(State state) {
  g_output.state = state;
  g_output_room.limit = g_data + (state == State::kOpen ? kOutputBufferSize : 0);
}

}  // namespace

void OpenOutput(const Device& device) {
  g_output = Output{device};
  g_output_room = {g_data, g_data, OutputKind::kFile};
  Become(State::kUnopened);
}

char8_t* MakeRoom(std::size_t size) {
  OutputRoom& room = g_output_room;
  if (g_output.state == State::kUnopened) {
    const IoError error = g_output.device.query_output(g_output.device.context, &room.kind);
    Become(error.code == 0 ? State::kOpen : State::kShut);
    RecordIoError(error);
  }
  if (static_cast<std::ptrdiff_t>(size) > room.limit - room.next) FlushOutput();
  // Once the output is shut, bytes still have a place, the start of the
  // buffer, from which nothing is written out any more.
  if (g_output.state != State::kOpen) room.next = g_data;
  return room.next;
}

void WriteSpaces(std::size_t count) {
  while (count > 0) {
    const std::size_t part = std::min(count, kQuickField);
    char8_t* const room = Room(part);
    PutSpaces(room);
    Commit(room + part);
    count -= part;
  }
}

void EndLine() {
  if (IoFailed()) return;
  char8_t* const room = Room(2);
  room[0] = '\r';
  room[1] = '\n';
  Commit(room + 2);
  EndWrite();
}

void FlushOutput() {
  OutputRoom& room = g_output_room;
  if (g_output.state != State::kOpen || room.next == g_data) return;
  const IoError error =
      g_output.device.write(g_output.device.context, reinterpret_cast<const unsigned char*>(g_data),
                            static_cast<std::size_t>(room.next - g_data));
  room.next = g_data;
  // After a failed write the stream is lost; nothing more is tried on it.
  if (error.code != 0) {
    Become(State::kShut);
    RecordIoError(error);
  }
}

void CloseOutput() {
  FlushOutput();
  if (g_output.state != State::kOpen) return;
  Become(State::kShut);
  RecordIoError(g_output.device.close_output(g_output.device.context));
}
