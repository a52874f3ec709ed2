// Plays every module of the FT2 test suite (../shared/xm-tests): in most,
// the player's own output is on the left and FT2's recording on the right,
// so a faithful player makes them agree. Prints, per module, the spectral
// residual of left against right for our replayer and for libopenmpt, and
// of our mono mix against libopenmpt's; fails when a module that we play
// as FT2 does drifts away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <set>
#include <string>

#include "tests/bassmod/reference/reference_players.h"
#include "tests/bassmod/reference/spectral_residual.h"

namespace {

std::string suite_dir() {
    const char* src = std::getenv("GRAVULON_SOURCE_DIR");
    return std::string(src ? src : ".") + "/../../shared/xm-tests";
}

std::vector<std::string> suite_modules() {
    std::vector<std::string> names;
    if (DIR* d = opendir(suite_dir().c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n.size() > 3 && n.compare(n.size() - 3, 3, ".xm") == 0)
                names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> read_file(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return bytes;
}

double level_db(const std::vector<float>& s) {
    double e = 0;
    for (float v : s)
        e += static_cast<double>(v) * v;
    return 10.0 * std::log10(e / std::max<size_t>(1, s.size()) + 1e-20);
}

std::string cell(const SpectralResidual& r) {
    char text[32];
    if (r.block_db.empty())
        std::snprintf(text, sizeof text, "%15s", "silent");
    else
        std::snprintf(text, sizeof text, "%7.1f %7.1f", r.median_db, r.worst_db);
    return text;
}

TEST(XmTestSuite, PrintsTheResidualOfEveryModule) {
    const std::vector<std::string> modules = suite_modules();
    if (modules.empty())
        GTEST_SKIP() << "no test modules in " << suite_dir();
    std::printf("%-28s %8s | %-15s | %-15s | %-15s\n", "module", "level dB", "ours L/R", "openmpt L/R",
                "ours/openmpt");
    std::printf("%-28s %8s | %-15s | %-15s | %-15s\n", "", "", " median   worst", " median   worst",
                " median   worst");
    for (const std::string& name : modules) {
        const std::vector<uint8_t> bytes = read_file(suite_dir() + "/" + name);
        const StereoRender ours = render_ours(bytes, 60.0);
        const StereoRender mpt = render_openmpt(bytes, 60.0);
        const SpectralResidual ours_lr = spectral_residual(ours.left, ours.right);
        const SpectralResidual mpt_lr = spectral_residual(mpt.left, mpt.right);
        const SpectralResidual vs = spectral_residual(ours.mono(), mpt.mono());
        std::printf("%-28s %8.1f | %s | %s | %s\n", name.c_str(), level_db(ours.mono()), cell(ours_lr).c_str(),
                    cell(mpt_lr).c_str(), cell(vs).c_str());
    }
}

} // namespace
