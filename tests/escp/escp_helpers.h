// Streams for the interpreter's tests: the bytes of a real print run, and the pages
// the interpreter makes of a stream.
#pragma once

#include <string>
#include <vector>

#include "escp/escp.h"
#include "print/print_helpers.h"
#include "print/print_run.h"
#include "print/setup.h"
#include "support/test_program.h"

namespace rv::testing {

// The bytes of a whole print run (set-up and print_document) of `document`
// with `settings`; a double-sided run gets its turn-over key.
inline std::string print_run_bytes(const PrintSettings& settings, const std::string& document) {
  TempDir dir;
  TestProgram t;
  t.p.settings = settings;
  t.p.doc_path = dir.write("doc.txt", document);
  t.keys.key(' ').hold(1 << 30);  // the turn-over key, hidden from the pause check
  printer_setup(t.p);
  print_document(t.p);
  return t.printed();
}

struct Interpreted {
  std::vector<preview::Page> pages;
  std::vector<preview::Checkpoint> starts;  // where each page began
  std::vector<preview::PassStats> passes;
  bool complete = false;
  std::string unfinished;
};

// Interprets a whole stream, fed in pieces of `piece` bytes.
inline Interpreted interpret(const std::string& bytes, double width = 8.5, size_t piece = 7) {
  Interpreted r;
  preview::EscpInterpreter in(width);
  preview::PageSink sink = [&](preview::Page&& page, const preview::Checkpoint& began) {
    r.pages.push_back(std::move(page));
    r.starts.push_back(began);
    return true;
  };
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  for (size_t at = 0; at < bytes.size(); at += piece)
    in.feed(data + at, std::min(piece, bytes.size() - at), sink);
  r.complete = in.finish(sink);
  r.unfinished = r.complete ? "" : in.unfinished_command();
  r.passes = in.passes();
  return r;
}

}  // namespace rv::testing
