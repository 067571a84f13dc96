// Writes the C++ source of the test effect's "static_presets" resource: the
// DVPB image of its factory bank in a resource table.

#include "TestEffectBank.h"
#include "basic/ByteOrder.h"

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_static_presets OUT.cpp\n");
    return 2;
  }
  const nudd::BankManager bank = kiv_test_effect::make_factory_bank();
  const std::int32_t body_len = bank.get_object_size();
  std::vector<std::uint8_t> image(8 + static_cast<size_t>(body_len));
  std::memcpy(image.data(), "DVPB", 4);
  basic::write_be_i32(image.data() + 4, body_len);
  if (bank.write_to_memory(image.data() + 8) != 0) {
    std::fprintf(stderr, "make_static_presets: the bank cannot be serialised\n");
    return 1;
  }
  std::FILE *f = std::fopen(argv[1], "w");
  if (f == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(f, "// Made by make_static_presets.\n#include \"kiv/sys/ResourceLoader.h\"\n#include <cstdint>\n"
                  "namespace {\nconst std::uint8_t STATIC_PRESETS[] = {");
  for (size_t i = 0; i < image.size(); ++i) {
    std::fprintf(f, "%s%u,", (i % 32 == 0) ? "\n" : "", image[i]);
  }
  std::fprintf(f, "\n};\nconst kiv::sys::ResourceLoader::Entry ENTRY_ARR[] = {\n"
                  "  {\"DVPB/static_presets\", STATIC_PRESETS, sizeof(STATIC_PRESETS)},\n};\n"
                  "const kiv::sys::ResourceLoader::Table TABLE(ENTRY_ARR, 1);\n}\n");
  return std::fclose(f) == 0 ? 0 : 1;
}
