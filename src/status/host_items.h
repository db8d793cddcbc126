// The item codes of the HOS request type: the facts of a Linux host.
#pragma once

namespace qor::status {

// Each constant has its number written out, so inserting or moving a line does not renumber the
// others.
enum HostItem : int {
    HostNameItem = 7000,
    DistributionItem = 7001,
    KernelReleaseItem = 7002,
    KernelMachineItem = 7003,
    CpuModelItem = 7004,
    LogicalCpusItem = 7005,
    CpuSocketsItem = 7006,
    CpuCoresItem = 7007,
    MemoryTotalItem = 7008,
    SwapTotalItem = 7009,
    UptimeItem = 7010,
    BootTimeItem = 7011,
    VirtualizationItem = 7012,
    SystemVendorItem = 7013,
    SystemProductItem = 7014,
    SystemSerialItem = 7015,
    BiosVendorItem = 7016,
    BiosVersionItem = 7017,
    BiosDateItem = 7018,
    // The numbers jump from 7018 to 7020 here; 7019 has no name in this enum, and the implicit
    // next value would have been 7019.
    NetworkInterfaceItem = 7020,
    MacAddressItem = 7021,
    Ipv4AddressItem = 7022,
    Ipv6AddressItem = 7023,
    DefaultGatewayItem = 7024,
    DnsServerItem = 7025,
    FilesystemItem = 7026,
    InstalledPackagesItem = 7027,
    LoginUserItem = 7028,
};

}  // namespace qor::status
