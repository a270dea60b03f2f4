/*
 * Tests how print queue names are read from a listing and how system_print_queues gets them by
 * running lpstat from the PATH of a given environment. Each lpstat here is a small shell script
 * written into a temporary directory, and a MapEnvironment supplies PATH and the variables the
 * script reads.
 */
#include "ports/print_queues.h"

#include <gtest/gtest.h>

#include "support/map_environment.h"
#include "support/temp_dir.h"

namespace rv {
namespace {

using Names = std::vector<std::string>;

TEST(ParseQueueNamesTest, TakesOneDestinationALine) {
  struct Case {
    const char* name;
    std::string listing;
    Names queues;
  };
  // The "what cannot be a name" listing has a blank line, a space, a tab, an escape and DEL; each
  // of those lines is dropped and only "ok" is kept, while shell characters count as ordinary name
  // characters.
  const Case cases[] = {
      {"none", "", {}},
      {"in order, instances too",
       "dotmatrix\noffice/duplex\nA4\n",
       {"dotmatrix", "office/duplex", "A4"}},
      {"no final line end", "dotmatrix", {"dotmatrix"}},
      {"what cannot be a name", "\nwith blank\ntab\there\nesc\x1b[2J\ndel\x7f\nok\n", {"ok"}},
      {"shell characters are kept", "it's;$(x)\n", {"it's;$(x)"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(parse_queue_names(k.listing), k.queues);
  }
}

TEST(SystemPrintQueuesTest, AsksLpstatAlongThePath) {
  testing::TempDir tmp;
  const std::string bin = tmp.mkdir("bin"), other = tmp.mkdir("other");
  // It answers -e alone, and sees the environment it was given.
  tmp.write_program("bin/lpstat",
                    "#!/bin/sh\n"
                    "[ \"$*\" = -e ] || exit 9\n"
                    "printf 'dotmatrix\\n%s\\n' \"$EXTRA\"\n");
  // This script prints a valid name but exits 1, so the "it fails" case shows that the output of a
  // failing run is discarded.
  tmp.write_program("other/lpstat", "#!/bin/sh\necho dotmatrix\nexit 1\n");
  struct Case {
    const char* name;
    std::string path;
    Names queues;
  };
  // In "found", a missing directory comes first and is passed over; "office" can only come from
  // EXTRA, so it shows the given environment reaches the program.
  const Case cases[] = {
      {"found", "/nowhere:" + bin + ":/bin:/usr/bin", {"dotmatrix", "office"}},
      {"not on the path", tmp.path() + ":/bin:/usr/bin", {}},
      {"it fails", other + ":/bin:/usr/bin", {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    testing::MapEnvironment env({{"PATH", k.path}, {"EXTRA", "office"}});
    EXPECT_EQ(system_print_queues(env), k.queues);
  }
}

TEST(SystemPrintQueuesTest, AnLpstatThatDoesNotAnswerGivesNone) {
  testing::TempDir tmp;
  const std::string bin = tmp.mkdir("bin");
  // The script prints a name and then sleeps 30 s; with the 200 ms limit the call gives up and
  // returns no names, even though one was printed.
  tmp.write_program("bin/lpstat", "#!/bin/sh\necho dotmatrix\nexec sleep 30\n");
  testing::MapEnvironment env({{"PATH", bin + ":/bin:/usr/bin"}});
  EXPECT_EQ(system_print_queues(env, std::chrono::milliseconds(200)), Names{});
}

}  // namespace
}  // namespace rv
