// build/rectover-preview: draws the pages a printer would print from a spool
// of printer bytes, into a PDF or PNG images.
#include <cstdio>
#include <string>
#include <vector>

#include "preview/preview.h"

int main(int argc, char** argv) {
  return rv::preview::run_preview(std::vector<std::string>(argv + 1, argv + argc), stdout, stderr);
}
