// The system files of a Linux box read into host facts: each reader on the texts that real
// machines write, and on texts that leave the fact out.
#include "platform/host/host_fact_texts.h"

#include <gtest/gtest.h>

namespace {

using namespace qor::platform;
using namespace qor::platform::host;

// The value may stand in double quotes, single quotes or none, and inside double quotes a
// backslash escape is undone. An empty quoted value counts as no name, like a missing line, and
// NAME does not stand in for PRETTY_NAME.
TEST(HostTexts, PrettyNameIsUnquotedAndOptional) {
    struct Case {
        const char* text;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Arch Linux'\n", "Arch Linux"},
        {"PRETTY_NAME=Alpine\n", "Alpine"},
        {"PRETTY_NAME=\"Say \\\"hi\\\" \\\\o/\"\n", "Say \"hi\" \\o/"},
        {"NAME=Fedora\n", std::nullopt},
        {"PRETTY_NAME=\"\"\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(prettyName(c.text), c.name) << c.text;
}

// Two sockets of two cores with two threads each, as an x86 kernel lists them.
std::string twoSocketCpuinfo(bool hypervisor) {
    // n runs on across the sockets, so the processors are numbered 0 to 7, while the core ids are
    // 0 and 4 in both sockets. siblings is 4 because two cores of two threads share a socket. The
    // hypervisor flag goes between two others, so it has to be found in the middle of the list.
    std::string text;
    int n = 0;
    for (int socket = 0; socket < 2; ++socket)
        for (int core = 0; core < 2; ++core)
            for (int thread = 0; thread < 2; ++thread)
                text += "processor\t: " + std::to_string(n++) + "\nmodel name\t: Intel(R) Xeon(R) CPU E5-2620\n" +
                        "physical id\t: " + std::to_string(socket) +
                        "\nsiblings\t: 4\ncore id\t\t: " + std::to_string(core * 4) +
                        "\ncpu cores\t: 2\nflags\t\t: fpu vme" + (hypervisor ? " hypervisor" : "") + " lm\n\n";
    return text;
}

TEST(HostTexts, TheFirstProcessorTellsModelSocketsAndCores) {
    const CpuInfo x86 = parseFirstCpu(twoSocketCpuinfo(false));
    EXPECT_EQ(x86.model, "Intel(R) Xeon(R) CPU E5-2620");
    EXPECT_EQ(x86.siblings, 4);
    EXPECT_EQ(x86.coresPerSocket, 2);
    EXPECT_TRUE(x86.hasFlags);
    EXPECT_FALSE(x86.hypervisorFlag);
    EXPECT_TRUE(parseFirstCpu(twoSocketCpuinfo(true)).hypervisorFlag);
    // 8 CPUs at 4 siblings a socket make 2 sockets, and 2 sockets of 2 cores make 4 cores. 6 does
    // not divide by 4, so no socket count is given rather than a rounded one.
    EXPECT_EQ(cpuCounts(x86, 8).sockets, 2);
    EXPECT_EQ(cpuCounts(x86, 8).cores, 4);
    EXPECT_FALSE(cpuCounts(x86, 6).sockets);  // CPUs offline: the entry no longer tells
    // only the first entry counts: a second one's words change nothing
    EXPECT_EQ(parseFirstCpu("processor\t: 0\nmodel name\t: A\n\nprocessor\t: 1\nmodel name\t: B\n"
                            "flags\t: hypervisor\n")
                  .model,
              "A");

    // an ARM kernel names no model and no sockets: the counts come from elsewhere
    const CpuInfo arm = parseFirstCpu(
        "processor\t: 0\nBogoMIPS\t: 48.00\nFeatures\t: fp asimd\n\n"
        "processor\t: 1\nBogoMIPS\t: 48.00\n\n");
    EXPECT_FALSE(arm.model);
    EXPECT_FALSE(arm.hasFlags);
    EXPECT_FALSE(cpuCounts(arm, 2).sockets);
    EXPECT_FALSE(cpuCounts(arm, 2).cores);
}

TEST(HostTexts, CpuListsCountTheirRanges) {
    // Both ends of a range count: 0-14 is 15 CPUs, and 0,2-3,8-11 is 1 + 2 + 4 = 7.
    EXPECT_EQ(cpuListCount("0-14\n"), 15);
    EXPECT_EQ(cpuListCount("0,2-3,8-11"), 7);
    EXPECT_EQ(cpuListCount("5"), 1);
    // An empty, backward or malformed list gives no count: not 0, and for 0-x not the part that
    // could be read.
    EXPECT_EQ(cpuListCount(""), std::nullopt);
    EXPECT_EQ(cpuListCount("3-1"), std::nullopt);
    EXPECT_EQ(cpuListCount("0-x"), std::nullopt);
}

TEST(HostTexts, MemoryUptimeAndBootTime) {
    const std::string meminfo =
        "MemTotal:       24680668 kB\nMemFree:        22438728 kB\nSwapTotal:       2097148 kB\n";
    EXPECT_EQ(meminfoKB(meminfo, "MemTotal"), 24680668u);
    EXPECT_EQ(meminfoKB(meminfo, "SwapTotal"), 2097148u);
    // The key has to match the whole word before the colon; Mem is just the start of MemTotal.
    EXPECT_EQ(meminfoKB(meminfo, "Mem"), std::nullopt);
    EXPECT_EQ(meminfoKB("MemTotal: lots\n", "MemTotal"), std::nullopt);
    // The fraction is cut off, not rounded up to 183846.
    EXPECT_EQ(uptimeSeconds("183845.67 8245.67\n"), 183845u);
    EXPECT_EQ(uptimeSeconds(""), std::nullopt);
    EXPECT_EQ(bootEpoch("cpu  1 2 3\nintr 5\nbtime 1797813467\nprocesses 9\n"), 1797813467);
    EXPECT_EQ(bootEpoch("cpu  1 2 3\n"), std::nullopt);
}

TEST(HostTexts, DefaultGatewayTakesTheLowestMetric) {
    const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    struct Case {
        std::string route;
        // Both are set or both are empty: the loop compares the presence of address alone before
        // it dereferences the two.
        std::optional<std::string> address, interface;
    };
    // The table holds IPv4 addresses as hex with the bytes reversed: 010200C0 is C0 00 02 01, or
    // 192.0.2.1. In the flags 1 is up and 2 is gateway, so a route needs 0003. In the second case
    // metric 100 wins over 600 though it is listed later.
    const Case cases[] = {
        {header + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                  "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
         "192.0.2.1", "eth0"},
        {header + "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                  "eth0\t00000000\t011E140A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
         "10.20.30.1", "eth0"},
        // a route that is down, and a default route without a gateway, are no gateway
        {header + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"
                  "tun0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n",
         std::nullopt, std::nullopt},
        {header, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto g = ipv4DefaultGateway(c.route);
        ASSERT_EQ(g.has_value(), c.address.has_value()) << c.route;
        if (g) {
            EXPECT_EQ(std::make_pair(g->address, g->interface), std::make_pair(*c.address, *c.interface));
        }
    }
    // The first route has the lower metric (100 against 400, in hex) but leads to fe80::/64 and
    // has no next hop, so it must not be picked. Unlike the IPv4 table, the digits are in reading
    // order.
    const auto v6 = ipv6DefaultGateway(
        "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 00000000000000000000000000000000 "
        "00000100 00000002 00000000 00000001     eth0\n"
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fd000000000000000000000000000001 "
        "00000400 00000002 00000000 00000003     eth0\n");
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->address, "fd00::1");
    EXPECT_EQ(v6->interface, "eth0");
}

TEST(HostTexts, NameserversAndInstalledPackages) {
    EXPECT_EQ(nameservers("# generated\nsearch example.org\nnameserver 10.0.0.53\nnameserver  2001:db8::53 \n"),
              (std::vector<std::string>{"10.0.0.53", "2001:db8::53"}));
    EXPECT_TRUE(nameservers("search example.org\n").empty());
    const std::string status =
        "Package: a\nStatus: install ok installed\n\nPackage: b\nStatus: deinstall ok config-files\n\n"
        "Package: c\nStatus: install ok installed\nDescription: Status: install ok installed\n";
    // a and c count; b is deinstalled, and the same words inside c's description are not a status
    // line.
    EXPECT_EQ(installedPackageCount(status), 2);
    // The last line counts without a newline. Status lines are counted, not packages, so two under
    // one package give 2, and a match has to fill its whole line.
    EXPECT_EQ(installedPackageCount("Status: install ok installed"), 1);
    EXPECT_EQ(installedPackageCount("Package: a\nStatus: install ok installed\nStatus: install ok installed"), 2);
    EXPECT_EQ(installedPackageCount("Status: install ok installed\nStatus: install ok installed\n"), 2);
    EXPECT_EQ(installedPackageCount("XStatus: install ok installed\nStatus: install ok installedX\n"), 0);
}

TEST(HostTexts, VirtualisationNames) {
    // The length is given because the signature is padded to 12 bytes with NULs; a plain literal
    // would end at the first of them, after 9 characters.
    EXPECT_EQ(hypervisorOfSignature(std::string("KVMKVMKVM\0\0\0", 12)), "kvm");
    EXPECT_EQ(hypervisorOfSignature("Microsoft Hv"), "microsoft");
    EXPECT_EQ(hypervisorOfSignature("GenuineIntel"), std::nullopt);
    EXPECT_EQ(hypervisorOfDmi("QEMU", "Standard PC (Q35 + ICH9, 2009)"), "qemu");
    EXPECT_EQ(hypervisorOfDmi("innotek GmbH", "VirtualBox"), "oracle");
    // The vendor alone does not decide here: the same one with another product name is a real
    // machine.
    EXPECT_EQ(hypervisorOfDmi("Microsoft Corporation", "Virtual Machine"), "microsoft");
    EXPECT_EQ(hypervisorOfDmi("Microsoft Corporation", "Surface Pro 9"), std::nullopt);
    EXPECT_EQ(hypervisorOfDmi("Dell Inc.", "PowerEdge R650"), std::nullopt);
    EXPECT_EQ(containerOfCgroup("0::/system.slice/docker-3f2a.scope\n"), "docker");
    EXPECT_EQ(containerOfCgroup("0::/kubepods/burstable/pod1/abc\n"), "kubernetes");
    EXPECT_EQ(containerOfCgroup("0::/\n"), std::nullopt);
}

}  // namespace
