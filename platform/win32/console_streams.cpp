#include "platform/win32/console_streams.h"

#include <iostream>
#include <streambuf>
#include <windows.h>

#include "platform/win32/utf16.h"

namespace orvanel {
namespace {

// Collects UTF-8 and writes it to the console as UTF-16 at each flush; a
// character cut between two flushes waits for its last bytes.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) { setp(buffer_, buffer_ + sizeof buffer_); }

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }

  int sync() override {
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    const std::size_t whole = WholeCharacters(pbase(), size);
    const std::wstring text = Utf16(std::string_view(pbase(), whole));
    for (std::size_t at = 0; at < text.size();) {
      DWORD written = 0;
      if (!WriteConsoleW(console_, text.data() + at, static_cast<DWORD>(text.size() - at), &written, nullptr) ||
          written == 0) {
        return -1;
      }
      at += written;
    }
    std::char_traits<char>::move(pbase(), pbase() + whole, size - whole);
    setp(buffer_, buffer_ + sizeof buffer_);
    pbump(static_cast<int>(size - whole));
    return 0;
  }

 private:
  // The bytes of `text` up to its last whole UTF-8 character.
  static std::size_t WholeCharacters(const char* text, std::size_t size) {
    std::size_t start = size;
    while (start > 0 && size - start < 4 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
    if (start == 0) return size;
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return size - (start - 1) >= length ? size : start - 1;
  }

  HANDLE console_;
  char buffer_[1024];
};

void WriteAsUnicode(DWORD which, std::ostream& stream) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return;
  stream.flush();
  // Never destroyed: the streams are flushed once more at exit, after the
  // program's own objects are gone.
  stream.rdbuf(new ConsoleBuffer(handle));
}

}  // namespace

void WriteConsolesAsUnicode() {
  WriteAsUnicode(STD_OUTPUT_HANDLE, std::cout);
  WriteAsUnicode(STD_ERROR_HANDLE, std::cerr);
}

}  // namespace orvanel
