// poppler-utils run with an argument vector through posix_spawnp, never a shell, their output
// read back from a pipe.
#include "tests/support/pdftools.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

// Each call starts one poppler program, waits for it to end and works from the result: the page
// count is parsed from pdfinfo's text, the page text is passed on as printed, and the picture call
// ignores the output and looks for the file instead. All of them go through Run, which gives the
// same empty string for a failed start, a non-zero exit and a program that printed nothing.
extern char** environ;

namespace {
// The program's standard output; empty when it did not run or failed.
std::string Run(std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, read never reports end of file and the loop below would
    // hang.
    close(fds[1]);
    std::string out;
    char buf[4096];
    // The pipe is drained before waitpid, since a program blocked on a full pipe would never exit.
    for (ssize_t n; rc == 0 && (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    if (rc == 0) waitpid(pid, &status, 0);
    return rc == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : std::string();
}
}  // namespace

int PdfPageCount(const std::string& pdf) {
    std::string info = Run({"pdfinfo", pdf});
    size_t at = info.find("\nPages:");
    // The newline in the first search ties the match to the start of a line; rfind at 0 covers the
    // very first line.
    if (at == std::string::npos) at = info.rfind("Pages:", 0) == 0 ? 0 : std::string::npos;
    if (at == std::string::npos) return -1;
    return std::atoi(info.c_str() + info.find(':', at) + 1);
}

std::string PdfText(const std::string& pdf, int first, int last) {
    std::vector<std::string> args{"pdftotext", "-layout", "-f", std::to_string(first)};
    if (last > 0) args.insert(args.end(), {"-l", std::to_string(last)});
    args.insert(args.end(), {pdf, "-"});
    return Run(args);
}

bool PdfPageToPng(const std::string& pdf, int page, const std::string& png, int dpi) {
    // pdftoppm adds the extension itself, so "page.png" is passed as "page".
    std::string stem = png.substr(0, png.size() - 4);
    Run({"pdftoppm", "-png", "-singlefile", "-r", std::to_string(dpi), "-f", std::to_string(page), "-l",
         std::to_string(page), pdf, stem});
    return std::filesystem::exists(png);
}
