/* The yardstick of the whole-process benchmark: the matrix program's input
 * and output, with none of its rules. One read, plain decimal numbers, the
 * listing made from a table of digit pairs, one write. It checks no error,
 * cuts no token, knows no other form of number and treats no Ctrl+Z; it
 * writes nothing out before the end, and ends at the last number. */
#include <unistd.h>

static char input[512 * 1024 + 1];
static char output[64 * 1024];
static int matrix[50][50];

static const char pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

static const char *skip_blanks(const char *p) {
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  return p;
}

static const char *read_number(const char *p, int *value) {
  const int negative = *p == '-';
  int number = 0;
  for (p += negative; (unsigned)(*p - '0') < 10; ++p) number = number * 10 + (*p - '0');
  *value = negative ? -number : number;
  return p;
}

static const char *after_line(const char *p) {
  while (*p != '\0' && *p != '\n') ++p;
  return *p == '\0' ? p : p + 1;
}

static char *put_text(char *out, const char *text) {
  while (*text != '\0') *out++ = *text++;
  return out;
}

static char *put_number(char *out, int value, int width) {
  char digits[12];
  char *first = digits + sizeof digits;
  unsigned magnitude = value < 0 ? 0u - (unsigned)value : (unsigned)value;
  for (; magnitude >= 100; magnitude /= 100) {
    first -= 2;
    first[0] = pairs[2 * (magnitude % 100)];
    first[1] = pairs[2 * (magnitude % 100) + 1];
  }
  if (magnitude >= 10) {
    first -= 2;
    first[0] = pairs[2 * magnitude];
    first[1] = pairs[2 * magnitude + 1];
  } else {
    *--first = (char)('0' + magnitude);
  }
  if (value < 0) *--first = '-';
  for (long pad = width - (digits + sizeof digits - first); pad > 0; --pad) *out++ = ' ';
  while (first != digits + sizeof digits) *out++ = *first++;
  return out;
}

int main(void) {
  const ssize_t size = read(0, input, sizeof input - 1);
  input[size > 0 ? size : 0] = '\0';
  int rows;
  int columns;
  const char *p = after_line(read_number(skip_blanks(input), &rows));
  p = after_line(read_number(skip_blanks(p), &columns));
  const int by_hand = *p != 'a';
  p = after_line(p);

  char *out = put_text(output, "Zadej pocet radku:Zadej pocet sloupcu:Pro plneni automaticky zadej \"a\":");
  if (by_hand) {
    out = put_text(out, "Zadej prvky matice oddelene mezerou, novy radek=ENTER\r\n");
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        p = read_number(skip_blanks(p), &matrix[row][column]);
      }
    }
  }
  out = put_text(out, "\r\n");
  int maximum = matrix[0][0];
  int count = 0;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int value = matrix[row][column];
      out = put_number(out, value, 3);
      *out++ = ' ';
      if (value > maximum) {
        maximum = value;
        count = 0;
      }
      if (value == maximum) ++count;
    }
    out = put_text(out, "\r\n");
  }
  out = put_text(out, "\r\nMaximum = ");
  out = put_number(out, maximum, 0);
  out = put_text(out, "\r\nPocet vyskytu = ");
  out = put_number(out, count, 0);
  out = put_text(out, "\r\n");
  return write(1, output, (size_t)(out - output)) == out - output ? 0 : 1;
}
