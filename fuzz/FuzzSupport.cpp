/*
 * Prepares the process for the fuzz targets and runs each input. At start, LLVMFuzzerInitialize
 * rewrites libFuzzer's path arguments to absolute ones, removes private folders left by dead
 * earlier runs, creates a new private folder holding "files" and "working" subfolders, and moves
 * into the empty "working" one. Each input then goes through FuzzOne, after which the process
 * traps if the working directory gained an entry or vanished. The fuzz helpers use plain POSIX
 * calls on paths under the globals set at start, and removeBase, registered with atexit, deletes
 * the whole private folder.
 */
#include "FuzzSupport.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string g_base;    // the process's private folder
std::string g_files;   // the target's own files, inside it
std::string g_working; // the working directory, inside it, which must stay empty

bool isDirectory(const char* path)
{
    struct stat st {};
    // Access is tested as well, because mkdtemp and mkdir must be able to create entries inside
    // the folder.
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode) && ::access(path, W_OK | X_OK) == 0;
}

// Takes ownership of dirFd: the DIR takes it over and closedir closes it, and when fdopendir fails
// it is closed directly. Names are collected first so that entries are not removed while readdir
// is still walking the directory.
void removeInside(int dirFd)
{
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    for (const std::string& name : names) {
        // Plain unlinkat removes files and symlinks but fails on a directory. Only then is the
        // entry opened as a directory with O_NOFOLLOW, so a symlink is never followed out of the
        // tree; it is emptied recursively and then removed.
        if (::unlinkat(::dirfd(dir), name.c_str(), 0) == 0)
            continue;
        const int sub = ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) {
            removeInside(sub);
            ::unlinkat(::dirfd(dir), name.c_str(), AT_REMOVEDIR);
        }
    }
    ::closedir(dir);
}

void removeBase()
{
    if (g_base.empty())
        return;
    const int fd = ::open(g_base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        removeInside(fd);
    ::rmdir(g_base.c_str());
}

// Private folders of earlier runs whose process is gone: a crash ends the process
// without the clean-up at exit, and a memory file system keeps them in memory.
void removeOrphans(const std::string& root)
{
    DIR* dir = ::opendir(root.c_str());
    if (!dir)
        return;
    std::vector<std::string> gone;
    while (const dirent* e = ::readdir(dir)) {
        unsigned long pid = 0;
        char rest = 0;
        // A name matches only with a pid and at least one character after it, as in
        // "corvane-fuzz-4242-aB12cd", which gives pid 4242. Only ESRCH marks the owner as gone, so
        // the folder of a live process, or of one we may not signal (EPERM), is kept.
        if (std::sscanf(e->d_name, "corvane-fuzz-%lu-%c", &pid, &rest) == 2 && pid > 0
            && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            gone.push_back(root + '/' + e->d_name);
    }
    ::closedir(dir);
    for (const std::string& path : gone) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0)
            removeInside(fd);
        ::rmdir(path.c_str());
    }
}

std::string absolute(const std::string& cwd, const std::string& path)
{
    // An empty path stays empty. For example, absolute("/w", "corpus") gives "/w/corpus".
    return path.empty() || path[0] == '/' ? path : cwd + '/' + path;
}

// libFuzzer's arguments that name files or folders, made absolute: they were meant
// relative to the directory the target was started in, which is not the one it
// works in.
std::vector<std::string> absoluteArguments(int argc, char** argv, const std::string& cwd)
{
    // The first two flags choose where crash inputs go. Seeing either of them turns off the
    // default prefix added at the end.
    static const char* const pathFlags[] = {"-artifact_prefix=",  "-exact_artifact_path=", "-dict=",
                                            "-features_dir=",     "-merge_control_file=",  "-data_flow_trace=",
                                            "-mutation_graph_file="};
    std::vector<std::string> out{argv[0]};
    bool artifacts = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.empty() || arg[0] != '-') {
            out.push_back(absolute(cwd, arg)); // a corpus folder or an input file
            continue;
        }
        for (const char* flag : pathFlags) {
            const size_t n = std::strlen(flag);
            if (arg.compare(0, n, flag) == 0) {
                arg = flag + absolute(cwd, arg.substr(n));
                // Comparing flag to the array entries compares pointers, which works because flag
                // walks this same array.
                artifacts = artifacts || flag == pathFlags[0] || flag == pathFlags[1];
            }
        }
        // "-seed_inputs=@list" names a file of inputs and is left as given. Otherwise each
        // comma-separated piece is made absolute, so in /w "-seed_inputs=a,b" becomes
        // "-seed_inputs=/w/a,/w/b".
        if (arg.compare(0, 13, "-seed_inputs=") == 0 && arg.size() > 13 && arg[13] != '@') {
            std::string list;
            size_t from = 13;
            while (from <= arg.size()) {
                size_t comma = arg.find(',', from);
                if (comma == std::string::npos)
                    comma = arg.size();
                list += (list.empty() ? "" : ",") + absolute(cwd, arg.substr(from, comma - from));
                from = comma + 1;
            }
            arg = "-seed_inputs=" + list;
        }
        out.push_back(arg);
    }
    // Crash inputs land where the target was started, as they would without this.
    if (!artifacts)
        out.push_back("-artifact_prefix=" + cwd + '/');
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) {
        std::perror("fuzz: getcwd");
        std::exit(1);
    }
    // Both vectors are static because libFuzzer keeps using *argv after this returns. The pointer
    // list ends in nullptr, as argv does.
    static std::vector<std::string> args = absoluteArguments(*argc, *argv, cwd);
    static std::vector<char*> pointers;
    for (std::string& a : args)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    *argc = int(args.size());
    *argv = pointers.data();

    const char* tmp = std::getenv("TMPDIR");
    // /dev/shm is preferred as a memory file system. Otherwise TMPDIR is used when it is set and
    // non-empty, and /tmp when it is not.
    const char* root = isDirectory("/dev/shm") ? "/dev/shm" : (tmp && *tmp ? tmp : "/tmp");
    removeOrphans(root);
    // The pid in the name is what removeOrphans checks in later runs. mkdtemp fills in the XXXXXX.
    std::string pattern = std::string(root) + "/corvane-fuzz-" + std::to_string(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("fuzz: mkdtemp");
        std::exit(1);
    }
    g_base = pattern;
    g_files = g_base + "/files";
    g_working = g_base + "/working";
    // The chdir comes after the arguments were made absolute against the starting directory, which
    // is the one getcwd returned above.
    if (::mkdir(g_files.c_str(), 0700) != 0 || ::mkdir(g_working.c_str(), 0700) != 0
        || ::chdir(g_working.c_str()) != 0) {
        std::perror("fuzz: private folders");
        std::exit(1);
    }
    std::atexit(removeBase);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int result = FuzzOne(data, size);
    // A trap makes libFuzzer save the current input as a crash, so an input that writes into the
    // working directory is kept.
    if (DIR* dir = ::opendir(g_working.c_str())) {
        bool clean = true;
        while (const dirent* e = ::readdir(dir)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
                std::fprintf(stderr, "fuzz: the input made \"%s\" in the working directory\n", e->d_name);
                clean = false;
            }
        }
        ::closedir(dir);
        if (!clean)
            __builtin_trap();
    } else {
        std::fprintf(stderr, "fuzz: the working directory %s is gone\n", g_working.c_str());
        __builtin_trap();
    }
    return result;
}

namespace fuzz {

QString folder()
{
    return QString::fromStdString(g_files);
}

QString writeInput(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = g_files + '/' + name;
    // The file is created with mode 0600, or truncated if it exists. Short writes continue, EINTR
    // is retried, and any other failure stops early and leaves a partial file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd, data + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += size_t(n);
        }
        ::close(fd);
    }
    return QString::fromStdString(path);
}

QByteArray readBack(const QString& path)
{
    QByteArray out;
    // The file is read in 64 KiB chunks. A missing file gives an empty result, and a read error
    // returns whatever was read so far.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return out;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buffer, n);
    }
    ::close(fd);
    return out;
}

void emptyFolder(const QString& path)
{
    // Only the contents are removed, not the folder itself. Because of O_NOFOLLOW, a path that is
    // a symlink empties nothing.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        removeInside(fd);
}

QStringList entries(const QString& path)
{
    QStringList out;
    if (DIR* dir = ::opendir(QFile::encodeName(path).constData())) {
        while (const dirent* e = ::readdir(dir)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                out << QFile::decodeName(e->d_name);
        }
        ::closedir(dir);
    }
    return out;
}

} // namespace fuzz
