/*
 * Backs the device callbacks with a MemoryStreams passed as the context pointer: reads consume its
 * input, writes collect in its strings, and failures come from its preset error fields.
 */
#include "console/memory_device.h"

#include <algorithm>
#include <cstring>

namespace {

MemoryStreams& Streams(void* context) { return *static_cast<MemoryStreams*>(context); }

std::size_t Read(void* context, unsigned char* buffer, std::size_t size, IoError* error) {
  MemoryStreams& streams = Streams(context);
  const std::size_t count =
      std::min({size, streams.read_chunk, streams.input.size() - streams.taken});
  // The error appears only when no byte can be returned: with input "12" the first read gives 2
  // bytes and the next one fails.
  if (count == 0 && streams.read_error.code != 0) *error = streams.read_error;
  std::memcpy(buffer, streams.input.data() + streams.taken, count);
  streams.taken += count;
  return count;
}

IoError Write(void* context, const unsigned char* data, std::size_t size) {
  MemoryStreams& streams = Streams(context);
  ++streams.writes;
  const std::size_t room = std::min(size, streams.write_room);
  streams.output.append(reinterpret_cast<const char*>(data), room);
  streams.write_room -= room;
  // A short write keeps what fitted: with room for 3, "Zadej:" leaves "Zad" in the output and
  // returns `write_error`.
  return room < size ? streams.write_error : IoError{};
}

IoError QueryOutput(void* context, OutputKind* kind) {
  *kind = Streams(context).kind;
  return Streams(context).query_error;
}

IoError Close(void* context) {
  Streams(context).closed = true;
  return Streams(context).close_error;
}

void WriteError(void* context, const char* text, std::size_t size) {
  Streams(context).error_output.append(text, size);
}

}  // namespace

Device MemoryDevice(MemoryStreams& streams) {
  return Device{&streams, Read, Write, QueryOutput, Close, WriteError};
}
