// Command line of orravel-feedsim. The password comes from a file or the environment, never
// from the command line, where every user of the machine could read it; it is never echoed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "feed/wire.h"
#include "platform/tcp.h"
#include "tools/feedsim/server.h"

namespace {
// Turns the command line into one SimOptions and hands it to RunFeedSimulator, whose result
// becomes the exit code. Defaults for port, account and data folder go in first, so that options
// read afterwards replace them. The parsing helpers take one text each and answer false for a text
// they reject, on which main prints the usage and exits with 2. The environment's password is
// looked up only after the last argument, when no file has given one.
const char* const kDefaultAccount = "K12345";

// The text holds exactly two conversions, filled in order by the default account and the port. A
// literal percent sign added to it would have to be written twice.
void Usage() {
    std::fprintf(stderr,
                 "usage: orravel-feedsim [--account KNNNNN] (--password-file FILE | $ORRAVEL_FEEDSIM_PASSWORD)\n"
                 "       [--port N] [--data FOLDER] [--headlines N] [--headline-every SECS]\n"
                 "       [--tick-rate N] [--mix market|TRADES,MOVING] [--seed N] [--record FILE] [--log-sends FILE]\n"
                 "       [--message TEXT]\n"
                 "       [--once] [--date YYYY-MM-DD]\n"
                 "       [--any-hours]\n"
                 "       [--fault close-mid|bad-length|odd-types|no-echo|slow|silent|short-history|news-length|\n"
                 "                short-pulse|all-days|days-backwards|late-logoff|garble-after-logon]...\n"
                 "       [--delay MS]\n"
                 "  --account  the account the program logs on with: K and five digits, as Live > Server\n"
                 "             Settings takes it (default %s)\n"
                 "  --port     default $ORRAVEL_FEED_PORT, else %u: the port the program dials\n"
                 "  --data     a folder of security data files; default the \"Demo Data\" folder beside\n"
                 "             this program, whose securities continue from their last stored day\n"
                 "  --mix      the pushed ticks: market (the default) sends each day's scheduled trades as\n"
                 "             they fall due and the standing bid and ask between them; TRADES,MOVING\n"
                 "             makes them up, for measuring: TRADES in a hundred ticks are trades walking\n"
                 "             from the day's last price, the rest quotes, MOVING in a hundred of them\n"
                 "             moved (75,100 is three trades in four, every quote moving)\n"
                 "  --log-sends FILE  a line for every tick sent: CLOCK_MONOTONIC ns, the subscription's\n"
                 "             slot and symbol, trade PRICE SIZE 0 0 or quote BID ASK BIDSIZE ASKSIZE (cents)\n"
                 "  --headlines N  headlines sent at each logon, then one more every --headline-every\n"
                 "             seconds (default 3; 0: none)\n"
                 "  Trades and quotes carry the Eastern time now; ORRAVEL_CLOCK=\"YYYY-MM-DD HH:MM\" sets it\n"
                 "  for this server as for the program. --date serves that day as a simulated session\n"
                 "  whose minute starts at 9:30 and moves on a minute every thousand ticks.\n"
                 "  Trades come on weekdays from 9:30 to 16:00 Eastern only (--any-hours: at every\n"
                 "  hour of every day); a day is traded the same way by every run, and a day that is\n"
                 "  over is answered with the minutes and the daily bar it was traded as.\n"
                 "  A one-minute request for N days is answered with the day N trading days back (0: today);\n"
                 "  the faults all-days and days-backwards answer it with every day from that one to today;\n"
                 "  late-logoff answers the log-off after --delay ms (slow: every request);\n"
                 "  garble-after-logon puts 200 random bytes into one chunk sent in five after the logon.\n",
                 kDefaultAccount, unsigned(kFeedServerPort));
}

// Flags are only ever switched on, so repeated --fault options add up in one run. An unknown name
// changes nothing and returns false; a new fault needs a branch here and its name in the usage
// text.
bool SetFault(SimOptions& o, const std::string& f) {
    if (f == "close-mid") o.closeMidMessage = true;
    else if (f == "bad-length") o.badLength = true;
    else if (f == "odd-types") o.oddTypes = true;
    else if (f == "no-echo") o.noEcho = true;
    else if (f == "slow") o.slow = true;
    else if (f == "silent") o.silent = true;
    else if (f == "short-history") o.shortHistory = true;
    else if (f == "news-length") o.newsLength = true;
    else if (f == "short-pulse") o.shortPulse = true;
    else if (f == "all-days") o.allDays = true;
    else if (f == "days-backwards") o.daysBackwards = true;
    else if (f == "late-logoff") o.lateLogoff = true;
    else if (f == "garble-after-logon") o.garbleAfterLogon = true;
    else return false;
    return true;
}

// Writes *out only on success, so a rejected date leaves the option as it was.
bool ParseDate(const char* s, int32_t* out) {
    int y, m, d;
    char tail;
    // The final %c catches anything after the day: "2026-12-18" converts three items and passes,
    // "2026-12-18x" converts four and "2026-12" two, and both fail.
    if (std::sscanf(s, "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
    DayNumber day = 0;
    // The scan above checks only the shape, so "2026-13-45" gets this far; whether it is a date is
    // decided by fdDateToDay.
    if (!fdDateToDay(y, m, d, &day)) return false;
    *out = day;
    return true;
}

// Declared ahead of its definition because ParseMix calls it first.
bool ParseNumber(const char* s, long lo, long hi, long* out);

// "market", or two shares in a hundred: the trades' and the moving quotes'.
bool ParseMix(const char* s, SimOptions& o) {
    if (std::strcmp(s, "market") == 0) {
        // -1 lies outside the 0 to 100 that the numeric form can give, which keeps "market"
        // distinct from "0,0".
        o.tradeShare = -1;
        o.movingShare = 0;
        return true;
    }
    // Only the first comma splits the text. "75,100" gives 75 and 100, while in "75,100,5" the
    // second part is "100,5", which ParseNumber refuses for its trailing text.
    const char* comma = std::strchr(s, ',');
    if (!comma) return false;
    long trades = 0, moving = 0;
    if (!ParseNumber(std::string(s, size_t(comma - s)).c_str(), 0, 100, &trades) ||
        !ParseNumber(comma + 1, 0, 100, &moving))
        return false;
    // Stored only once both parts have parsed, so a half-valid mix leaves both shares untouched.
    o.tradeShare = int(trades);
    o.movingShare = int(moving);
    return true;
}

// Accepts a decimal number that fills the whole text and lies within lo and hi, both included;
// *out is written only then.
bool ParseNumber(const char* s, long lo, long hi, long* out) {
    char* end;
    long v = std::strtol(s, &end, 10);
    // Empty text needs its own test: strtol converts nothing and leaves end at the terminator, so
    // "" would otherwise pass as 0. For "12x" end stops at the x. A number too big for long comes
    // back as LONG_MAX or LONG_MIN, which the range test refuses wherever long has 64 bits.
    if (*s == 0 || *end != 0 || v < lo || v > hi) return false;
    *out = v;
    return true;
}
// The "Demo Data" folder beside the executable, where the build puts the demo list; empty
// when there is none.
std::string DemoDataBeside(const char* argv0) {
    char self[4096];
    // readlink adds no terminator, so the string is built from the returned length. The link names
    // the running binary however it was started; argv0 serves only when the link cannot be read.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path = n > 0 ? std::string(self, size_t(n)) : std::string(argv0 ? argv0 : "");
    // Keeps the path up to and including its last slash: "/opt/sim/feedsim" gives "/opt/sim/Demo
    // Data". Without a slash, npos + 1 wraps to 0 and the folder is taken relative to the working
    // directory.
    std::string folder = path.substr(0, path.rfind('/') + 1) + "Demo Data";
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? folder : std::string();
}

// The first line of the file, without its line end.
bool ReadPasswordFile(const char* path, std::string* out) {
    std::FILE* f = std::fopen(path, "r");
    if (!f) return false;
    char buf[256] = {};
    bool got = std::fgets(buf, sizeof buf, f) != nullptr;
    std::fclose(f);
    if (!got) return false;
    *out = buf;
    while (!out->empty() && (out->back() == '\n' || out->back() == '\r')) out->pop_back();
    // A blank first line counts as failure, so main rejects the option instead of falling back to
    // the environment.
    return !out->empty();
}
}  // namespace

int main(int argc, char** argv) {
    SimOptions o;
    o.port = TCPFeedPortSetting(kFeedServerPort);  // the program dials the same
    o.account = kDefaultAccount;
    o.dataFolder = DemoDataBeside(argv[0]);
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps i past the value it returns, so the loop does not read that value as an option;
        // null means the line ended first.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        // Set only when ParseNumber succeeds, and the && in each numeric branch keeps the
        // assignment behind that. The comma expression then yields true, so a value of 0 still
        // counts as accepted, and the limits make the casts lossless, as 65535 does for the port.
        long n;
        const char* v = nullptr;
        bool ok = true;
        // Options without a value must be tested before the branch that calls value(), which would
        // swallow the argument after them.
        if (a == "--once") o.once = true;
        else if (a == "--any-hours") o.anyHours = true;
        else if (a == "--help") {
            Usage();
            return 0;
        } else if (!(v = value())) ok = false;
        else if (a == "--account") o.account = v;
        else if (a == "--password") {
            std::fprintf(stderr,
                         "orravel-feedsim: the password is read from --password-file or "
                         "ORRAVEL_FEEDSIM_PASSWORD, not from the command line\n");
            return 2;
        } else if (a == "--password-file") ok = ReadPasswordFile(v, &o.password);
        else if (a == "--data") o.dataFolder = v;
        else if (a == "--record") o.recordFile = v;
        else if (a == "--log-sends") o.sendLogFile = v;
        else if (a == "--message") o.serverMessage = v;
        else if (a == "--port") ok = ParseNumber(v, 0, 65535, &n) && (o.port = uint16_t(n), true);
        else if (a == "--tick-rate") ok = ParseNumber(v, 0, 1000000, &n) && (o.tickRate = int(n), true);
        else if (a == "--mix") ok = ParseMix(v, o);
        else if (a == "--seed") ok = ParseNumber(v, 0, 0x7FFFFFFF, &n) && (o.seed = uint32_t(n), true);
        else if (a == "--headlines") ok = ParseNumber(v, 0, 10000, &n) && (o.headlines = int(n), true);
        else if (a == "--headline-every") ok = ParseNumber(v, 0, 3600, &n) && (o.headlineEverySecs = int(n), true);
        else if (a == "--delay") ok = ParseNumber(v, 0, 600000, &n) && (o.delayMs = int(n), true);
        else if (a == "--fault") ok = SetFault(o, v);
        else if (a == "--date") ok = ParseDate(v, &o.date);
        else ok = false;
        // "--password=abc" contains an equals sign, so it gets the second message, which leaves
        // its text out.
        if (!ok) {
            // Only option names are shown: a misplaced value might be the password.
            if (a.rfind("--", 0) == 0 && a.find('=') == std::string::npos)
                std::fprintf(stderr, "orravel-feedsim: bad or incomplete option %s\n", a.c_str());
            else std::fprintf(stderr, "orravel-feedsim: unexpected argument %d\n", i);
            Usage();
            return 2;
        }
    }
    // getenv returns null for an unset variable, and a std::string must not be assigned null.
    if (o.password.empty())
        if (const char* env = std::getenv("ORRAVEL_FEEDSIM_PASSWORD")) o.password = env;
    if (o.account.empty() || o.password.empty()) {
        std::fprintf(stderr,
                     "orravel-feedsim: an account and a password (--password-file or "
                     "ORRAVEL_FEEDSIM_PASSWORD) are required\n");
        Usage();
        return 2;
    }
    // Searching from index 1 skips the letter; npos means the other five characters are all
    // digits. "K12345" and "k12345" pass, "K1234" fails on its length.
    bool likeServerSettings = o.account.size() == 6 && (o.account[0] == 'K' || o.account[0] == 'k') &&
                              o.account.find_first_not_of("0123456789", 1) == std::string::npos;
    // Only a note: the simulator still starts with the account as given.
    if (!likeServerSettings)
        std::fprintf(stderr,
                     "orravel-feedsim: note: Live > Server Settings takes only an account of K and five "
                     "digits, so the program cannot log on as \"%s\"\n",
                     o.account.c_str());
    return RunFeedSimulator(o);
}
