/*
 * Reads the NetWare shell's version, login name and connection and records them for the run. The
 * packed version is the gate: both the login note and the capture stop when it is 0, which also
 * covers SKIPLAN. The login goes to the identity state, while the capture adds status items.
 */
#include "network/netware.h"

#include "core/option_codes.h"
#include "core/option_table.h"
#include "core/run.h"
#include "identity/identity_state.h"
#include "status/status_items.h"
#include "status/status_output.h"

#include <string>

namespace qor::network {

namespace {

constexpr std::size_t objectNameLength = 48;  // the object name of the connection information
constexpr std::size_t stampLoginLength = 30;
constexpr std::size_t networkTextLength = 40;
constexpr std::size_t nodeTextLength = 60;

// The login name as the reply's object name holds it: at most 48 bytes, ended by a zero.
std::string loginName(const std::string& objectName) {
    std::string name = objectName.substr(0, objectNameLength);
    // A name that fills all 48 bytes has no zero, and then the whole piece is the name.
    const auto zero = name.find('\0');
    return zero == std::string::npos ? name : name.substr(0, zero);
}

}  // namespace

std::uint16_t netwareShellVersion(Run& run) {
    if (core::optionGiven(run, opt::SKIPLAN)) return 0;  // the shell is not asked at all
    const auto shell = run.machine.drivers().netware();
    if (!shell) return 0;
    // Version 3.26 packs as 0x031A; the masks keep one part from spilling into the other's byte.
    return static_cast<std::uint16_t>(((shell->major & 0xFF) << 8) | (shell->minor & 0xFF));
}

void noteNetWareLogin(Run& run) {
    if (netwareShellVersion(run) == 0) return;
    // The nonzero version above shows that a shell answered, so the second query is read without a
    // check. The stamp keeps 30 characters, the status item up to 48.
    identity::state(run).netwareLogin = loginName(run.machine.drivers().netware()->login).substr(0, stampLoginLength);
}

void captureNetWare(Run& run) {
    const std::uint16_t version = netwareShellVersion(run);
    if (version == 0) return;
    const auto shell = run.machine.drivers().netware();
    const int major = version >> 8, minor = version & 0xFF;
    const std::string login = loginName(shell->login);
    const auto& net = shell->network;
    const auto& node = shell->node;

    status::addNumberItem(run, status::item::NetwareConnection, shell->connection & 0xFF);
    status::addTextItem(run, status::item::NetwareUserId, login);
    status::addTextItem(
        run, status::item::NetwareNetwork,
        status::format("%02X%02X%02X%02X ", net[0], net[1], net[2], net[3]).substr(0, networkTextLength));
    status::addTextItem(
        run, status::item::NetwareNode,
        status::format("%2.2X%2.2X%2.2X %2.2X%2.2X%2.2X ", node[0], node[1], node[2], node[3], node[4], node[5])
            .substr(0, nodeTextLength));
    status::addNumberItem(run, status::item::NetwareMajorVersion, major);
    status::addNumberItem(run, status::item::NetwareMinorVersion, minor);
    // The minor number is padded to two digits, so 3 and 1 give "3.01".
    const std::string versionText = status::format("%d.%02d", major, minor);
    status::addTextItem(run, status::item::NetwareVersion, versionText);
    status::addTextItem(run, status::item::LanSummary, "Novell Netware " + versionText);
}

}  // namespace qor::network
