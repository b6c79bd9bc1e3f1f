#pragma once

/// Two switches that start from the environment and the command line. The server's feature flags override them.
namespace zq::ZqFeatures {

/// The animus companion; on unless switched off.
bool Animus();
void SetAnimus(bool on);

/// Battle units; off unless switched on.
bool Units();
void SetUnits(bool on);

/// Has both switches read again.
void ResetForTests();

}  // namespace zq::ZqFeatures
