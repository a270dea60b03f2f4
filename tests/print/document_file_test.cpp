#include "print/document_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace rv {
namespace {

std::string temp_file(const std::string& bytes) {
  auto path = std::filesystem::temp_directory_path() /
              ("rv_doc_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               std::to_string(std::hash<std::string>{}(bytes)));
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

TEST(DocumentFileTest, ReadsRawBytesWithOnePutBack) {
  std::string path = temp_file(std::string("a\r\n\x1a\xff", 5));
  DocumentFile f;
  ASSERT_TRUE(f.open(path));
  EXPECT_EQ(f.get(), 'a');
  EXPECT_EQ(f.get(), '\r');
  int next = f.get();
  EXPECT_EQ(next, '\n');
  f.unget(next);
  EXPECT_EQ(f.get(), '\n');
  EXPECT_EQ(f.get(), 26);  // Ctrl-Z is an ordinary byte here
  EXPECT_EQ(f.get(), 255);
  EXPECT_FALSE(f.eof());
  EXPECT_EQ(f.get(), DocumentFile::kEnd);
  EXPECT_TRUE(f.eof());
  f.unget('x');  // putting back clears the end state
  EXPECT_FALSE(f.eof());
  EXPECT_EQ(f.get(), 'x');
  EXPECT_EQ(f.get(), DocumentFile::kEnd);
  EXPECT_FALSE(f.failed());
  std::remove(path.c_str());
}

TEST(DocumentFileTest, MissingFileDoesNotOpenAndLargeFilesReadWhole) {
  DocumentFile f;
  EXPECT_FALSE(f.open("/nonexistent/dir/file.doc"));
  // Only a regular file is a document: a device or a FIFO could not be read
  // twice, and a FIFO without a writer would hold the open.
  testing::TempDir tmp;
  EXPECT_FALSE(f.open("/dev/zero"));
  EXPECT_FALSE(f.open(tmp.fifo("PIPE.DOC")));
  EXPECT_FALSE(f.open(tmp.path()));
  std::string big(1'000'003, 'q');
  big.back() = 'z';
  std::string path = temp_file(big);
  ASSERT_TRUE(f.open(path));
  size_t n = 0;
  int last = 0;
  for (int c; (c = f.get()) != DocumentFile::kEnd; ++n)
    last = c;
  EXPECT_EQ(n, big.size());
  EXPECT_EQ(last, 'z');
  std::remove(path.c_str());
}

TEST(DocumentFileTest, ReadErrorSetsFailedAndEnds) {
  DocumentFile f;
  ASSERT_TRUE(f.open("/proc/self/mem"));  // reading offset 0 of it fails with EIO
  EXPECT_EQ(f.get(), DocumentFile::kEnd);
  EXPECT_TRUE(f.eof());
  EXPECT_TRUE(f.failed());
}

TEST(DocumentFileTest, Utf8DocumentReadsAsCodePage437AcrossTheReadEdge) {
  // The first read takes 256 KiB: a 3-byte euro sign starts 2 bytes before
  // its end, and an é follows.
  const size_t block = 256 * 1024;
  std::string text = std::string(block - 2, 'a') + "\xE2\x82\xAC\xC3\xA9\r\n\xFF";
  std::string path = temp_file(text);
  Utf8Decoder decoder;
  DocumentFile f;
  ASSERT_TRUE(f.open(path, &decoder));
  std::string got;
  for (int c; (c = f.get()) != DocumentFile::kEnd;)
    got += static_cast<char>(c);
  EXPECT_FALSE(f.failed());
  EXPECT_EQ(got, std::string(block - 2, 'a') + "EUR\x82\r\n\xFF");
  std::remove(path.c_str());
}

// An e at the very end of the first read and its combining acute at the
// start of the next print as one é.
TEST(DocumentFileTest, Utf8MarksComposeWithTheirLetterAcrossTheReadEdge) {
  const size_t block = 256 * 1024;
  std::string text = std::string(block - 1, 'a') + "e\xCC\x81\r\n";
  std::string path = temp_file(text);
  Utf8Decoder decoder;
  DocumentFile f;
  ASSERT_TRUE(f.open(path, &decoder));
  std::string got;
  for (int c; (c = f.get()) != DocumentFile::kEnd;)
    got += static_cast<char>(c);
  EXPECT_EQ(got, std::string(block - 1, 'a') + "\x82\r\n");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace rv
