#include "Budget.h"
#include "Net/Connection/ZqConnection.h"
#include "Support/Net/ScriptedPeer.h"

namespace zq {

ZQ_BUDGET("connection") {
    Listener port;
    ZqConnection connection("zone");
    connection.Connect("127.0.0.1", port.Port(), 10'000);
    const auto server = port.Accept();
    server->SkipKeepAlives = false;

    // From one keep-alive to the next but one, during which only the connection's threads run.
    server->Expect(ZqConnection::KeepAlive, "00");
    const Stopwatch wall;
    const double cpuBefore = ProcessCpuMs();
    server->Expect(ZqConnection::KeepAlive, "00");
    server->Expect(ZqConnection::KeepAlive, "00");
    report.AtMost("connection: idle", 100 * (ProcessCpuMs() - cpuBefore) / wall.ElapsedMs(), 0.5, "% of a core");
}

}  // namespace zq
