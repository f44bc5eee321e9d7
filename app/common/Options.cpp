/*
 * Turns the command line into an Options value in one pass from left to right, each option that
 * needs a value taking the argument after it. Parsing stops at the first bad argument, and its
 * message travels back in the error string, so nothing here prints or exits. Rules that tie
 * options together run after the pass, which lets arguments come in any order. A repeated option
 * overwrites what the earlier one stored.
 */
#include "app/common/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace app {
namespace {

// The whole string must be a finite number: "1.5s" fails because strtof stops at the 's', and
// "nan", "inf" or an overflowing "1e50" fail the isfinite test. `out` may be written even when
// this returns false, so callers must test the result first.
bool ParseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// Stricter than ParseFloat: from_chars takes no leading space or plus sign, and no minus sign when
// T is unsigned. A number too large for T fails instead of wrapping, and "12x" fails because the
// end is not reached.
template <class T>
bool ParseInt(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

} // namespace

const char* Usage() {
    return "usage: topple [options]\n"
           "  (no options)           open the game in a window\n"
           "  --headless             run without a window at a fixed frame time and print a report\n"
           "  --scene NAME|FILE      start from this scene instead of the start-up scene\n"
           "  --level N              start at level number N (nothing is stored until a win)\n"
           "  --input FILE           feed this input script (see README, \"Input scripts\")\n"
           "  --hold T0:T1           hold a finger at the screen centre from game second T0 to T1 (T1 may be 'end')\n"
           "  --bot                  let the timing bot fire: it holds only while a guy fired now would pass every hazard\n"
           "  --reaction S           with --bot or --autoplay, the bot's finger follows what it decided S seconds late\n"
           "  --record-input FILE    write the finger the bot or --hold pressed as an input script\n"
           "  --autoplay             play on like a player: fire as the bot does, tap continue after a win, retry after a failure\n"
           "  --levels N             with --autoplay, stop after N levels have been won or failed (no 90 s limit)\n"
           "  --seconds S            game seconds to run headless (default 90; a --level run stops at its win or failure)\n"
           "  --dt SECONDS           fixed frame time of a headless run (default 1/60)\n"
           "  --seed N               seed of the random source\n"
           "  --data-dir DIR         folder for preferences, analytics and screenshots\n"
           "  --report FILE          write the headless report to FILE instead of stdout\n"
           "  --render FILE.png      render the last headless frame to a PNG (offscreen)\n"
           "  --size WxH             screen size in pixels (default 540x960)\n"
           "  --content DIR          content folder (default: the one built in)\n"
           "  --version, --help\n";
}

// Starts at 1 because argv[0] is the program's name, not an option.
ParsedOptions ParseOptions(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return ParseOptions(args);
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions r;
    Options& o = r.options;
    // Returns a copy of the result with the error set; options read before the bad argument are
    // still filled in, so callers must look at the error before using them.
    auto fail = [&](std::string message) {
        r.error = std::move(message);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves `i` past it. One that starts with "--" is refused, so
        // a forgotten value does not swallow the next option, while "-1" passes and is left to the
        // range checks. `a` still refers to the option itself after the move.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) return false;
            out = args[++i];
            return true;
        };
        // Fresh for each option, so a missing value is quoted as '' in the message and not as an
        // earlier option's value.
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--version") o.showVersion = true;
        else if (a == "--help" || a == "-h") o.showHelp = true;
        else if (a == "--scene") { if (!value(o.scene)) return fail("--scene needs a scene name or file"); }
        else if (a == "--input") { if (!value(o.inputFile)) return fail("--input needs a file"); }
        else if (a == "--data-dir") { if (!value(o.dataDir)) return fail("--data-dir needs a folder"); }
        else if (a == "--report") { if (!value(o.reportFile)) return fail("--report needs a file"); }
        else if (a == "--render") { if (!value(o.renderFile)) return fail("--render needs a PNG file"); }
        else if (a == "--content") { if (!value(o.contentDir)) return fail("--content needs a folder"); }
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--bot") o.bot = true;
        else if (a == "--reaction") {
            if (!value(v) || !ParseFloat(v, o.reaction) || o.reaction < 0 || o.reaction > 1)
                return fail("--reaction needs a time from 0 to 1 seconds, got '" + v + "'");
        }
        else if (a == "--record-input") { if (!value(o.recordFile)) return fail("--record-input needs a file"); }
        else if (a == "--levels") {
            if (!value(v) || !ParseInt(v, o.levels) || o.levels < 1) return fail("--levels needs a number of 1 or more, got '" + v + "'");
        }
        else if (a == "--level") {
            // Parsed into a local so that the optional stays empty unless the number is good.
            int n = 0;
            if (!value(v) || !ParseInt(v, n) || n < 1 || n > 1000000)
                return fail("--level needs a level number from 1 to 1000000, got '" + v + "'");
            o.level = n;
        } else if (a == "--seconds") {
            float s = 0;
            if (!value(v) || !ParseFloat(v, s) || s <= 0 || s > 1e7f)
                return fail("--seconds needs a positive number of game seconds up to 10000000, got '" + v + "'");
            o.seconds = s;
            o.secondsGiven = true;
        } else if (a == "--dt") {
            float s = 0;
            // A fraction such as "1/60" is refused, since parsing stops at the slash; it has to be
            // given as a decimal.
            if (!value(v) || !ParseFloat(v, s) || s < 1e-4f || s > 1)
                return fail("--dt needs a frame time from 0.0001 to 1 seconds, got '" + v + "'");
            o.dt = s;
        } else if (a == "--seed") {
            unsigned long long n = 0;
            if (!value(v) || !ParseInt(v, n)) return fail("--seed needs a whole number of 0 or more, got '" + v + "'");
            o.seed = n;
        } else if (a == "--hold") {
            if (!value(v)) return fail("--hold needs T0:T1, for example 0:end");
            size_t colon = v.find(':');
            // "2:5" gives 2 and 5, "3:3" fails because the end must be later, and "2:end" leaves
            // `to` at -1, the mark for no end.
            float from = 0, to = -1;
            if (colon == std::string::npos || !ParseFloat(v.substr(0, colon), from) || from < 0)
                return fail("--hold needs T0:T1 with T0 a time of 0 or more, got '" + v + "'");
            std::string end = v.substr(colon + 1);
            if (end != "end" && (!ParseFloat(end, to) || to <= from))
                return fail("--hold needs T0:T1 with T1 after T0 or 'end', got '" + v + "'");
            o.hold = true;
            o.holdFrom = from;
            o.holdTo = end == "end" ? -1 : to;
        } else if (a == "--size") {
            size_t x = value(v) ? v.find('x') : std::string::npos;
            int w = 0, h = 0;
            // The npos test must come first: without an 'x' both substr calls would return the
            // whole text, and "540" would pass as 540 by 540.
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 16 || h < 16 ||
                w > 8192 || h > 8192)
                return fail("--size needs WIDTHxHEIGHT in pixels (16 to 8192), got '" + v + "'");
            o.width = w;
            o.height = h;
        } else {
            return fail("unknown argument '" + a + "'");
        }
    }
    // Asking for help or the version lifts this check only; the ones below still apply.
    if (!o.headless && (!o.reportFile.empty() || !o.inputFile.empty() || o.hold || !o.renderFile.empty() || o.autoplay ||
                        o.bot || !o.recordFile.empty()) &&
        !o.showHelp && !o.showVersion)
        return fail("--report, --input, --hold, --bot, --record-input, --autoplay and --render need --headless");
    if (int(o.hold) + int(o.bot) + int(o.autoplay) > 1) return fail("--hold, --bot and --autoplay each move the finger; give one");
    // Zero can only mean the option was not given, since the loop refuses counts below 1.
    if (o.levels > 0 && !o.autoplay) return fail("--levels needs --autoplay");
    // An explicit reaction of 0 passes without a bot, as it equals the default.
    if (o.reaction > 0 && !o.bot && !o.autoplay) return fail("--reaction needs --bot or --autoplay");
    return r;
}

} // namespace app
