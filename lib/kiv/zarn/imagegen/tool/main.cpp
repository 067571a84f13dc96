// Writes every image of the generator's table into the folder given as the
// only argument (the GUI resource folder, lib/kiv/zarn/resources).
#include "kiv/zarn/imagegen/ImageGenerator.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kiv_image_generator <output folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (const auto &row : kiv::zarn::imagegen::get_rows()) {
    const auto bytes = kiv::zarn::imagegen::encode(row);
    std::ofstream out(dir + "/" + row.name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", row.name);
      return 1;
    }
  }
  return 0;
}
