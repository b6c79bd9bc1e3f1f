#pragma once

namespace zq {

/// Has a fault that ends the program (a bad address, a bad instruction, an abort) write its signal, the faulting
/// address, the thread and the stack of return addresses to the standard error before the program dies of it as it
/// would have, core file and exit status alike. The writing allocates nothing and takes no lock, so that it also works
/// when the fault lies in the allocator. Call once, early in main.
void TraceCrashes();

}  // namespace zq
