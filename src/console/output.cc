#include "console/output.h"

OutputRoom g_output_room;

namespace {

// The buffer and the slack past its end for a quick field, alone, so that
// AddressSanitizer sees where they end.
char8_t g_data[kOutputBufferSize + kQuickField];

// Shut: lost to a failed write, or closed; nothing more goes out.
enum class State { kUnopened, kOpen, kShut };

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

/// Opens the output on the first write, and writes out a buffer too full to
/// take `size` more bytes, at most kOutputBufferSize. Where they go, with
/// room for kQuickField bytes whatever `size`.
char8_t* Room(std::size_t size) {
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

/// Writes `count` spaces, in pieces: the padding of a field wider than kQuickField.
void WriteSpaces(std::size_t count) {
  while (count > 0) {
    const std::size_t part = std::min(count, kQuickField);
    char8_t* const room = Room(part);
    PutSpaces(room);
    g_output_room.next = room + part;
    count -= part;
  }
}

}  // namespace

void OpenOutput(const Device& device) {
  g_output = Output{device};
  g_output_room = {g_data, g_data, OutputKind::kFile};
  Become(State::kUnopened);
}

void WriteIntegerSlowly(std::int32_t value, int width) {
  if (IoFailed()) return;
  const bool negative = value < 0;
  const std::uint32_t magnitude = Magnitude(value);
  std::size_t field = FieldWidth(magnitude, negative, width);
  if (field > kQuickField) {
    const std::size_t length = FieldWidth(magnitude, negative, 0);
    WriteSpaces(field - length);
    field = length;
  }
  char8_t* const room = Room(field);
  PutField(room, field, magnitude, negative);
  g_output_room.next = room + field;
}

void WriteTextSlowly(std::u16string_view text) {
  if (IoFailed()) return;
  // In parts of at most a buffer, each converted where it goes.
  const char16_t* c = text.data();
  const char16_t* const end = c + text.size();
  while (c != end) {
    const std::size_t part = std::min(static_cast<std::size_t>(end - c), kOutputBufferSize);
    g_output_room.next = PutText(Room(part), c, c + part, text.data());
    c += part;
  }
}

void EndLine() {
  WriteText(u"\r\n");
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
