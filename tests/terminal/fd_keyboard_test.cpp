#include "terminal/fd_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string_view>
#include <thread>

#include "platform/signals.h"

namespace rv {
namespace {

// A keyboard over a pipe, as standard input is when keys come from a script.
struct PipeKeys {
  int fds[2];
  PipeKeys() { EXPECT_EQ(::pipe(fds), 0); }
  ~PipeKeys() {
    ::close(fds[0]);
    if (fds[1] >= 0)
      ::close(fds[1]);
  }
  void send(std::string_view bytes) {
    ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void close_writer() {
    ::close(fds[1]);
    fds[1] = -1;
  }
};

TEST(FdKeyboardTest, DecodesWhatArrivesAndEndsWithInputEnded) {
  PipeKeys pipe;
  FdKeyboard keys(pipe.fds[0], "input over");
  EXPECT_FALSE(keys.key_ready());  // nothing sent: no key, and no wait
  pipe.send("y\x1b[A\xc3\xa9\r\n");
  EXPECT_TRUE(keys.key_ready());
  for (int want : {int{'y'}, 0, 72, 0x82, 13})
    EXPECT_EQ(keys.read_byte(), want);
  EXPECT_FALSE(keys.key_ready());
  pipe.send("q");
  pipe.close_writer();
  EXPECT_EQ(keys.read_byte(), 'q');
  EXPECT_FALSE(keys.key_ready());  // the end is not a key
  EXPECT_FALSE(keys.key_ready());
  try {
    keys.read_byte();
    FAIL() << "no InputEnded";
  } catch (const InputEnded& e) {
    EXPECT_STREQ(e.what(), "input over");
  }
}

// Whether a key can still come: not while the writer may send one or a key
// waits unread; once the input has ended with every key read, and for an
// input that is empty and ended from the start.
TEST(FdKeyboardTest, TheInputHasEndedOnlyWhenNoKeyCanCome) {
  PipeKeys pipe;
  FdKeyboard keys(pipe.fds[0], "input over");
  EXPECT_FALSE(keys.input_ended());  // nothing yet, but a writer
  pipe.send("ab");
  pipe.close_writer();
  EXPECT_FALSE(keys.input_ended());  // read, and kept for read_byte
  EXPECT_EQ(keys.read_byte(), 'a');
  EXPECT_FALSE(keys.input_ended());
  EXPECT_EQ(keys.read_byte(), 'b');
  EXPECT_TRUE(keys.input_ended());

  const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(null, 0);
  FdKeyboard nothing(null, "input over");
  EXPECT_TRUE(nothing.input_ended());
  EXPECT_THROW(nothing.read_byte(), InputEnded);
  ::close(null);
}

TEST(FdKeyboardTest, LoneEscComesAfterItsWait) {
  PipeKeys pipe;
  FdKeyboard keys(pipe.fds[0], "input over");
  pipe.send("\x1b");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(keys.read_byte(), 27);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, KeyDecoder::kEscWait - std::chrono::milliseconds(1));
  EXPECT_LT(waited, std::chrono::seconds(2));
}

TEST(FdKeyboardTest, EscAtTheEndOfInputIsAnEsc) {
  PipeKeys pipe;
  FdKeyboard keys(pipe.fds[0], "input over");
  pipe.send("\x1b");
  pipe.close_writer();
  EXPECT_EQ(keys.read_byte(), 27);
  EXPECT_THROW(keys.read_byte(), InputEnded);
}

// The signal tests run in a child process: the handlers and their flags are
// process-wide.
TEST(FdKeyboardDeathTest, CtrlCEndsAWaitForAKeyAtOnce) {
  EXPECT_EXIT(
      {
        install_signal_handlers();
        PipeKeys pipe;
        FdKeyboard keys(pipe.fds[0], "input over");
        pthread_t waiting = ::pthread_self();
        std::thread presser([waiting] {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          ::pthread_kill(waiting, SIGINT);
        });
        int status = 0;
        try {
          keys.read_byte();
        } catch (const Interrupted& e) {
          status = e.status();
        }
        presser.join();
        std::_Exit(status);
      },
      testing::ExitedWithCode(130), "");
}

TEST(FdKeyboardDeathTest, KeyPollActsOnAnEndRequest) {
  EXPECT_EXIT(
      {
        install_signal_handlers();
        PipeKeys pipe;
        FdKeyboard keys(pipe.fds[0], "input over");
        pipe.send("x");
        ::raise(SIGTERM);
        try {
          keys.key_ready();
        } catch (const Interrupted& e) {
          std::_Exit(e.status());
        }
        std::_Exit(0);
      },
      testing::ExitedWithCode(143), "");
}

TEST(FdKeyboardDeathTest, AResizeDuringAWaitGoesToTheHook) {
  EXPECT_EXIT(
      {
        install_signal_handlers();
        PipeKeys pipe;
        FdKeyboard keys(pipe.fds[0], "input over");
        int hooks = 0;
        keys.set_resize_hook([&] {
          take_resize();
          ++hooks;
          pipe.send("k");
        });
        ::raise(SIGWINCH);
        int key = keys.read_byte();
        std::_Exit(key == 'k' && hooks == 1 && !resize_pending() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace rv
