#include "status/item_table.h"

#include "status/host_items.h"

#include <array>

namespace qor::status {

namespace {

// Request type codes.
constexpr int kMemory = 0;
constexpr int kMouse = 1;
constexpr int kVideo = 2;
constexpr int kMain = 3;
constexpr int kID = 4;
constexpr int kProgram = 6;
constexpr int kMcaBoard = 8;
constexpr int kEnvironment = 9;
constexpr int kDrive = 10;
constexpr int kSystemFile = 11;
constexpr int kApplicationFile = 12;
constexpr int kDosExtensions = 13;
constexpr int kLan = 14;
constexpr int kCmos = 15;
constexpr int kHost = 18;

const std::array<ItemRow, 174> kItems{{
    {34, 'C', kMcaBoard, "MCA Board Info"},
    {1, 'N', kMemory, "Expanded memory total"},
    {2, 'C', kMemory, "Expanded memory frame"},
    {3, 'N', kMemory, "Expanded memory avail"},
    {4, 'C', kMemory, "Expanded memory version"},
    {8, 'N', kMemory, "Extended memory"},
    {9, 'N', kMemory, "DOS memory avail"},
    {10, 'N', kMemory, "DOS memory used"},
    {11, 'N', kMemory, "DOS memory reported"},
    {102, 'N', kMemory, "DOS memory total"},
    {5, 'C', kMouse, "Mouse type"},
    {6, 'C', kMouse, "Mouse version"},
    {7, 'N', kMouse, "Mouse IRQ"},
    {12, 'N', kVideo, "Video adapter"},
    {13, 'C', kVideo, "Video display"},
    {14, 'C', kVideo, "Video adapter name"},
    {15, 'N', kVideo, "Video cb"},
    {16, 'N', kVideo, "Video memory"},
    {2001, 'C', kVideo, "Active video subsystem"},
    {2002, 'C', kVideo, "Inactive video subsystem"},
    {63, 'C', kMain, "Date"},
    {64, 'C', kMain, "Time"},
    {17, 'C', kMain, "Processor"},
    {18, 'C', kMain, "Coprocessor (Bios)"},
    {19, 'C', kMain, "PC Model code"},
    {20, 'C', kMain, "PC Model name"},
    {21, 'N', kMain, "Serial ports"},
    {22, 'N', kMain, "Printer ports"},
    {23, 'N', kMain, "Floppy drives"},
    {24, 'C', kMain, "DOS Verify flag"},
    {25, 'C', kMain, "Local drives"},
    {62, 'C', kMain, "Remote drives"},
    {26, 'C', kMain, "OS version"},
    {27, 'C', kMain, "Bios date"},
    {61, 'C', kMain, "Bus type"},
    {100, 'C', kMain, "LAN Summary"},
    {101, 'C', kMain, "Machine Name"},
    {28, 'C', kID, "User Name"},
    {58, 'C', kID, "User ID"},
    {57, 'C', kID, "Monitor Info"},
    {29, 'C', kID, "Computer ID"},
    {30, 'C', kID, "Company name"},
    {55, 'C', kID, "Printer Info"},
    {56, 'C', kID, "Modem Info"},
    {65, 'C', kID, "Other ID"},
    {66, 'C', kID, "Notes 1"},
    {67, 'C', kID, "Notes 2"},
    {68, 'C', kID, "Location"},
    {59, 'C', kID, "Misc ID 1"},
    {60, 'C', kID, "Misc ID 2"},
    {71, 'C', kID, "Dept ID"},
    {3001, 'C', kDosExtensions, "DOS Extensions"},
    {33, 'C', kProgram, "Program Info"},
    {35, 'C', kDrive, "Disk Info"},
    {50, 'C', kSystemFile, "CONFIG.SYS Line"},
    {51, 'C', kSystemFile, "AUTOEXEC.BAT Line"},
    {70, 'C', kSystemFile, "Text File"},
    {52, 'C', kApplicationFile, "LANMAN.INI Line"},
    {53, 'C', kApplicationFile, "WIN.INI Line"},
    {54, 'C', kEnvironment, "Environment Variable"},
    {500, 'C', kLan, "LAN root directory"},
    {501, 'C', kLan, "Computer Name"},
    {502, 'C', kLan, "User name"},
    {503, 'C', kLan, "LAN Group"},
    {504, 'C', kLan, "Version"},
    {505, 'N', kLan, "Char wait"},
    {506, 'N', kLan, "Char time"},
    {507, 'N', kLan, "Char count"},
    {508, 'N', kLan, "Keep Connection"},
    {509, 'N', kLan, "Keep search"},
    {510, 'N', kLan, "Max threads"},
    {511, 'N', kLan, "Max cmds"},
    {512, 'N', kLan, "Num Workbuf"},
    {513, 'N', kLan, "Siz Workbuf"},
    {514, 'N', kLan, "Max WrkCache"},
    {515, 'N', kLan, "Session Timeout"},
    {516, 'N', kLan, "Sizeerror"},
    {517, 'N', kLan, "Num alerts"},
    {518, 'N', kLan, "Num Services"},
    {519, 'N', kLan, "Errlog Size"},
    {520, 'N', kLan, "Print buf time"},
    {521, 'N', kLan, "Num charbuf"},
    {522, 'N', kLan, "Size charbuf"},
    {523, 'C', kLan, "Server"},
    {524, 'C', kLan, "Heuistics"},
    {525, 'N', kLan, "Mailslots"},
    {526, 'C', kLan, "Logdomain"},
    {527, 'C', kLan, "Other domains"},
    {528, 'N', kLan, "Num dframbuf"},
    {4001, 'N', kLan, "Connection"},
    {4002, 'C', kLan, "Userid"},
    {4003, 'C', kLan, "Network"},
    {4004, 'C', kLan, "Node"},
    {4005, 'N', kLan, "Major Version"},
    {4006, 'N', kLan, "Minor Version"},
    {4007, 'C', kLan, "Version"},
    {5001, 'C', kLan, "Software revision"},
    {5002, 'C', kLan, "Newrev number"},
    {5003, 'C', kLan, "Hardware vector"},
    {5004, 'C', kLan, "DMA channel"},
    {5005, 'C', kLan, "I/O address"},
    {5006, 'C', kLan, "ROM address"},
    {5007, 'C', kLan, "RAM address"},
    {5008, 'C', kLan, "Software vector"},
    {5009, 'C', kLan, "Semaphore flag"},
    {5010, 'C', kLan, "Extended ST flag"},
    {5011, 'C', kLan, "Maximum file services"},
    {5012, 'C', kLan, "NetBIOS flag"},
    {5013, 'C', kLan, "Selected network card"},
    {5014, 'C', kLan, "Filename of driver"},
    {5015, 'C', kLan, "Maximum SPP connections"},
    {5016, 'C', kLan, "Maximum open sockets"},
    {5017, 'C', kLan, "Total comm-buffer size"},
    {5018, 'C', kLan, "Location directory"},
    {5019, 'C', kLan, "Number of mailslots"},
    {5020, 'C', kLan, "Max remote open files"},
    {5021, 'C', kLan, "Number of NB sessions"},
    {5022, 'C', kLan, "Number of NB commands"},
    {5023, 'C', kLan, "Named pipe flag"},
    {1001, 'C', kCmos, "Floppy 1"},
    {1002, 'C', kCmos, "Floppy 2"},
    {1003, 'N', kCmos, "Hard drive 1 type"},
    {1004, 'N', kCmos, "Hard drive 2 type"},
    {1005, 'N', kCmos, "Base Memory"},
    {1006, 'N', kCmos, "Expanded Memory"},
    {HostNameItem, 'C', kHost, "Host name"},
    {DistributionItem, 'C', kHost, "Distribution"},
    {KernelReleaseItem, 'C', kHost, "Kernel release"},
    {KernelMachineItem, 'C', kHost, "Kernel machine"},
    {CpuModelItem, 'C', kHost, "CPU model"},
    {LogicalCpusItem, 'N', kHost, "Logical CPUs"},
    {CpuSocketsItem, 'N', kHost, "CPU sockets"},
    {CpuCoresItem, 'N', kHost, "CPU cores"},
    {MemoryTotalItem, 'N', kHost, "Memory total MB"},
    {SwapTotalItem, 'N', kHost, "Swap total MB"},
    {UptimeItem, 'C', kHost, "Uptime"},
    {BootTimeItem, 'C', kHost, "Boot time"},
    {VirtualizationItem, 'C', kHost, "Virtualization"},
    {SystemVendorItem, 'C', kHost, "System vendor"},
    {SystemProductItem, 'C', kHost, "System product"},
    {SystemSerialItem, 'C', kHost, "System serial"},
    {BiosVendorItem, 'C', kHost, "BIOS vendor"},
    {BiosVersionItem, 'C', kHost, "BIOS version"},
    {BiosDateItem, 'C', kHost, "BIOS release date"},
    {NetworkInterfaceItem, 'C', kHost, "Network interface"},
    {MacAddressItem, 'C', kHost, "MAC address"},
    {Ipv4AddressItem, 'C', kHost, "IPv4 address"},
    {Ipv6AddressItem, 'C', kHost, "IPv6 address"},
    {DefaultGatewayItem, 'C', kHost, "Default gateway"},
    {DnsServerItem, 'C', kHost, "DNS server"},
    {FilesystemItem, 'C', kHost, "Filesystem"},
    {InstalledPackagesItem, 'N', kHost, "Installed packages"},
    {LoginUserItem, 'C', kHost, "Login user"},
    {BlockDeviceItem, 'C', kHost, "Block device"},
    {DiskModelItem, 'C', kHost, "Disk model"},
    {DiskVendorItem, 'C', kHost, "Disk vendor"},
    {DiskSerialItem, 'C', kHost, "Disk serial"},
    {DiskKindItem, 'C', kHost, "Disk kind"},
    {DiskTransportItem, 'C', kHost, "Disk transport"},
    {PartitionItem, 'C', kHost, "Partition"},
    {PciFunctionItem, 'C', kHost, "PCI function"},
    {PciVendorItem, 'C', kHost, "PCI vendor"},
    {PciDeviceItem, 'C', kHost, "PCI device"},
    {PciDriverItem, 'C', kHost, "PCI driver"},
    {DisplayAdapterItem, 'C', kHost, "Display adapter"},
    {MonitorItem, 'C', kHost, "Monitor"},
    {UsbDeviceItem, 'C', kHost, "USB device"},
    {UsbVendorItem, 'C', kHost, "USB vendor"},
    {UsbProductItem, 'C', kHost, "USB product"},
    {PowerSupplyItem, 'C', kHost, "Power supply"},
    {PowerStateItem, 'C', kHost, "Power state"},
    {BatteryCapacityItem, 'C', kHost, "Battery capacity"},
    {MemoryModuleItem, 'C', kHost, "Memory module"},
    {PnpDeviceItem, 'C', kHost, "PnP device"},
}};

}  // namespace

std::span<const ItemRow> itemTable() { return kItems; }

const ItemRow* findItemRow(int code) {
    for (const ItemRow& row : kItems)
        if (row.code == code) return &row;
    return nullptr;
}

std::string_view itemDescription(int code) {
    const ItemRow* row = findItemRow(code);
    return row ? row->description : "";
}

}  // namespace qor::status
