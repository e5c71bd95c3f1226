# Loader sources that depend on neither the game nor the OS beyond src/platform/: they build
# natively for the benchmarks, the fuzzers and the sanitizer runs of their tests.
# One line per source, paths relative to the source tree.
set(VESTREL_PORTABLE_SOURCES
  src/core/Log.cpp
  src/core/Paths.cpp
  src/core/FrameLists.cpp
  src/core/Guard.cpp
  src/core/Pattern.cpp
  src/core/Text.cpp
  src/core/CommittedMemory.cpp
  src/core/ModText.cpp
  src/core/HostModule.cpp
  src/core/PropertyRow.cpp
  src/core/RangeCommitted.cpp
  src/core/CpuFeatures.cpp
  src/screens/MenuElement.cpp
  src/screens/MenuPropertyTable.cpp
  src/modhost/BlockDoc.cpp
  src/modhost/BlockDocs.cpp
  src/modhost/BlockNode.cpp
  src/modhost/BlockStore.cpp
  src/modhost/Crc32.cpp
  src/modhost/Inflate.cpp
  src/modhost/InflateFast.cpp
  src/modhost/InflateFastBmi2.cpp
  src/modhost/InflateTables.cpp
  src/modhost/JsonNumber.cpp
  src/modhost/JsonReader.cpp
  src/modhost/JsonValue.cpp
  src/modhost/ModSwitchesText.cpp
  src/modhost/ModSwitches.cpp
  src/modhost/Overrides.cpp
  src/modhost/ModDiscovery.cpp
  src/modhost/ModManifest.cpp
  src/modhost/ZipArchive.cpp
)
