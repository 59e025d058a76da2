// Scale check of hy3 gtfs: generates a feed the size of a city operator's (500 routes,
// 20,000 stops, 2,000,000 stop times, about 100 MB of tables), zips it, and runs the built
// tool on it: one route converted, every route (--all), and --list. Prints the wall time
// and the peak memory (maximum resident set) of each run. Budgets: one route 3 s; --all
// and --list 1.5 s, three times what one route took before --all existed (0.50 s); all of
// them 300 MB.
//   build/default/bench/gtfs_scale [FOLDER]
// Writing a thousand pairs of files waits for the disk a thousand times; --all is run once
// more with its output in memory (/dev/shm), which shows the conversion's own cost.
// With --long, the feed is instead one route of 440,000 trips of 300 stops each (132
// million stop times, near the 2 GiB bound of a table), whose memory must stay within
// 300 MB too; it takes some minutes and a few GB of disk:
//   build/default/bench/gtfs_scale --long [FOLDER]
// FOLDER keeps the generated feed (default: a temporary folder, removed at the end).

#include <zip.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The city: 500 routes x 2 directions x 50 trips x 40 stops = 2,000,000 stop times; 500 x
// 40 = 20,000 stops, each its own fare zone. The long one: 1 route x 440,000 trips x 300.
struct Shape
{
    int routes;
    int stopsPerRoute;
    int tripsPerDirection;
    int directions;
    int stopsPerFare; // neighbouring stops priced alike
};
constexpr Shape City{500, 40, 50, 2, 3};
constexpr Shape Long{1, 300, 440000, 1, 15}; // 20 fare steps: within 24 ticket numbers
Shape shape = City;

int fare(int from, int to);

// Neighbouring stops are priced alike, as many feeds do with a zone per stop.
int fare(int from, int to)
{
    const int n = shape.stopsPerFare;
    return 170 + 10 * (to / n - from / n < 0 ? from / n - to / n : to / n - from / n);
}

std::string stopId(int route, int k)
{
    return "S" + std::to_string(route * shape.stopsPerRoute + k);
}

void generate(const fs::path& dir)
{
    fs::create_directories(dir);
    std::ofstream agency(dir / "agency.txt");
    agency << "agency_id,agency_name,agency_url,agency_timezone\n"
              "A1,大きな市交通局,http://localhost/,Asia/Tokyo\n";
    std::ofstream routes(dir / "routes.txt");
    routes << "route_id,agency_id,route_short_name,route_long_name,route_type\n";
    std::ofstream stops(dir / "stops.txt");
    stops << "stop_id,stop_name,stop_lat,stop_lon,zone_id\n";
    std::ofstream translations(dir / "translations.txt");
    translations << "table_name,field_name,language,translation,record_id,record_sub_id,"
                    "field_value\n";
    std::ofstream trips(dir / "trips.txt");
    trips << "route_id,service_id,trip_id,trip_headsign,direction_id\n";
    // The long feed writes only the three columns the import reads, so that its 132 million
    // stop times stay within the 2 GiB bound of a table.
    const bool brief = shape.tripsPerDirection > 1000;
    std::ofstream times(dir / "stop_times.txt");
    times << (brief ? "trip_id,stop_id,stop_sequence\n"
                    : "trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type,"
                      "drop_off_type\n");
    std::ofstream rules(dir / "fare_rules.txt");
    rules << "fare_id,route_id,origin_id,destination_id,contains_id\n";
    std::ofstream prices(dir / "fare_attributes.txt");
    prices << "fare_id,price,currency_type,payment_method,transfers\n";
    const int StopsPerRoute = shape.stopsPerRoute;
    for (int yen = 170; yen <= fare(0, StopsPerRoute - 1); yen += 10)
        prices << "F" << yen << "," << yen << ",JPY,0,0\n";

    char time[16];
    for (int r = 0; r < shape.routes; ++r) {
        routes << "R" << r << ",A1,,\"" << r + 1 << ": 第" << r + 1 << "系統 (駅前, 団地)\"\n";
        for (int k = 0; k < StopsPerRoute; ++k) {
            const std::string id = stopId(r, k);
            stops << id << ",第" << r + 1 << "系統" << k + 1 << "番目の停留所,35."
                  << (r * StopsPerRoute + k) << ",139.0,Z" << id << "\n";
            translations << "stops,stop_name,ja-Hrkt,だい" << r + 1 << "けいとう" << k + 1
                         << "ばんめ," << id << ",,\n";
        }
        for (int direction = 0; direction < shape.directions; ++direction) {
            for (int i = 0; i < StopsPerRoute; ++i) {
                for (int j = i + 1; j < StopsPerRoute; ++j) {
                    const int from = direction == 0 ? i : StopsPerRoute - 1 - i;
                    const int to = direction == 0 ? j : StopsPerRoute - 1 - j;
                    rules << "F" << fare(i, j) << ",R" << r << ",ZS" << r * StopsPerRoute + from
                          << ",ZS" << r * StopsPerRoute + to << ",\n";
                }
            }
            for (int t = 0; t < shape.tripsPerDirection; ++t) {
                const std::string trip = brief ? "T" + std::to_string(t)
                                               : "R" + std::to_string(r) + "_" +
                                                     std::to_string(direction) + "_" +
                                                     std::to_string(t);
                trips << "R" << r << ",WD," << trip << ",団地," << direction << "\n";
                for (int k = 0; k < StopsPerRoute; ++k) {
                    const int stop = direction == 0 ? k : StopsPerRoute - 1 - k;
                    if (brief) {
                        times << trip << ",S" << r * StopsPerRoute + stop << ',' << k + 1 << '\n';
                        continue;
                    }
                    const int minutes = (6 * 60 + t * 15 + k * 2) % (30 * 60);
                    std::snprintf(time, sizeof time, "%02d:%02d:00", minutes / 60, minutes % 60);
                    times << trip << "," << time << "," << time << "," << stopId(r, stop) << ","
                          << k + 1 << ",0,0\n";
                }
            }
        }
    }
}

bool zipFolder(const fs::path& dir, const fs::path& zipPath)
{
    int code = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // Start 0 and length -1 take the whole file. libzip reads it only in zip_close, so the
        // tables must stay in place until then.
        zip_source_t* source = zip_source_file(archive, entry.path().c_str(), 0, -1);
        if (!source ||
            zip_file_add(archive, entry.path().filename().c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // The archive owns a source only once zip_file_add has succeeded; until then it must
            // be freed here. Freeing a null source does nothing.
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // The compression and writing happen here, so a full disk or an unreadable table shows up as a
    // failure of this call.
    return zip_close(archive) == 0;
}

// The defaults describe a run that could not be started or waited for: exit code -1 can never pass
// the budget check.
struct Measured
{
    int exitCode = -1;
    double seconds = 0;
    long maxRssKb = 0;
};

// Runs the tool as a child and takes its own peak memory from the kernel.
Measured run(const std::vector<std::string>& args, bool quiet = false)
{
    // The pointers lead into the caller's strings, which outlive the exec. execv wants non-const
    // pointers, a closing null, and a path, since it does not search PATH.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(HY3_EXECUTABLE));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Measured m;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (quiet) {
            // Only standard output is silenced, so the long route list stays out of the report
            // while error messages still appear.
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
        }
        execv(argv[0], argv.data());
        // Reached only if execv failed. _exit skips the parent's exit handlers and stdio buffers,
        // which the child holds as copies; 127 is the shell's code for a command that cannot be
        // run.
        _exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    // wait4 gives the usage of this one child. RUSAGE_CHILDREN would give the largest of all
    // children so far, and a heavy first run would hide the later ones.
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child ended by a signal has no exit code and counts as -1.
    m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m.maxRssKb = usage.ru_maxrss;
    return m;
}

std::uintmax_t folderBytes(const fs::path& dir)
{
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        total += entry.file_size();
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool longTrips = !args.empty() && args.front() == "--long";
    if (longTrips) {
        shape = Long;
        args.erase(args.begin());
    }
    const bool keep = !args.empty();
    fs::path root = keep ? fs::path(args.front())
                         : fs::temp_directory_path() / ("gtfs_scale." + std::to_string(getpid()));
    const fs::path dir = root / "feed";
    const fs::path zip = root / "feed.zip";
    const fs::path out = root / "out";

    auto start = std::chrono::steady_clock::now();
    generate(dir);
    if (!zipFolder(dir, zip)) {
        std::fprintf(stderr, "gtfs_scale: cannot zip %s\n", dir.c_str());
        return 1;
    }
    std::printf("feed: %.1f MB of tables (stop_times.txt %.1f MB), ZIP %.1f MB, made in %.1f s\n",
                double(folderBytes(dir)) / 1e6, double(fs::file_size(dir / "stop_times.txt")) / 1e6,
                double(fs::file_size(zip)) / 1e6,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    std::fflush(stdout);

    bool ok = true;
    const auto report = [&](const char* what, const Measured& m, double budget) {
        const bool within = m.exitCode == 0 && m.seconds < budget && m.maxRssKb < 300 * 1024;
        ok = ok && within;
        std::printf("%-34s exit %d, %.2f s wall (budget %.1f s), %.1f MB max RSS%s\n", what,
                    m.exitCode, m.seconds, budget, double(m.maxRssKb) / 1024.0,
                    within ? "" : "  OVER BUDGET");
        std::fflush(stdout);
    };
    const std::string last = "R" + std::to_string(shape.routes - 1);
    if (longTrips) {
        // Only the memory is the budget here; the time is that of reading 2 GB twice.
        report("convert the long route from the ZIP",
               run({"gtfs", zip.string(), out.string(), "--route", last, "--force"}, true), 600);
    } else {
        // The last route of the file: its trips' stop times come at the end of
        // stop_times.txt.
        report("convert route R499 from the ZIP",
               run({"gtfs", zip.string(), out.string(), "--route", last, "--force"}, true), 3.0);
        report("convert route R499 from the folder",
               run({"gtfs", dir.string(), out.string(), "--route", last, "--force"}, true), 3.0);
        report("convert every route from the ZIP",
               run({"gtfs", zip.string(), (out / "all").string(), "--all", "--force"}, true), 1.5);
        report("list the routes of the ZIP", run({"gtfs", zip.string(), "--list"}, true), 1.5);
        // The thousand pairs of files each reach the disk before they are put in place; in
        // memory (/dev/shm) the same run shows what the conversion itself costs.
        if (fs::is_directory("/dev/shm")) {
            const fs::path shm = fs::path("/dev/shm") / ("gtfs_scale." + std::to_string(getpid()));
            report("convert every route into /dev/shm",
                   run({"gtfs", zip.string(), shm.string(), "--all"}, true), 1.5);
            fs::remove_all(shm);
        }
    }

    if (!keep)
        fs::remove_all(root);
    return ok ? 0 : 1;
}
