#include "ScraperProcess.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testing_support {

ProcessResult RunScraperProcess(const std::string& args, const TempDir& tmp, const std::string& prefix) {
    const std::filesystem::path out = tmp.path() / "stdout", err = tmp.path() / "stderr";
    const std::string cmd = prefix + (prefix.empty() ? "" : " ") + std::string(SCRAPER_BINARY_DIR) + "/scraper " +
                            args + " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
}

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace testing_support
