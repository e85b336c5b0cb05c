#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  CLI::App cli{"Tarnwick, a puzzle-battle game"};
  std::string dataDir;
  std::string backend;
  std::string link;
  bool dev = false;
  cli.add_option("--data-dir", dataDir, "where saves and settings live (default: the XDG data folder)");
  cli.add_option("--backend", backend, "the backend's address (default: an embedded local backend)");
  cli.add_option("--link", link, "a deep link to open at start");
  cli.add_flag("--dev", dev, "the setup screen and cheats");
  cli.set_version_flag("--version", "Tarnwick 0.1.0");
  CLI11_PARSE(cli, argc, argv);
  std::puts("Tarnwick");
  return 0;
}
