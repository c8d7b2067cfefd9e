#pragma once

// The host state's root attributes, in the order they are written.
//
// State versions ("talvaneVeskStateVersion", written on every save, read by nothing: it tells a
// later reader which layout it is looking at):
//   102  the parameter tree with the current preset's name, category, factory flag and factory
//        index, the favourite keys (one per line) and the matrix target schema.
//
// Matrix target schemas ("matrixTargetSchemaVersion"; a state without one is schema 1):
//   1  the first target table; its target 127 was removed later without a successor, so a slot
//      stored with it is switched off on restore.
//   2  207 targets: schema 1 without target 127.
//   3  the current 158 targets (MatrixTargets.h), the only schema written.
// States from before the source and matrix slot enables have no such parameters; restoring
// switches every source on and works out each slot's enable from its routing.
inline constexpr const char* presetNameKey = "currentPresetName";
inline constexpr const char* presetCategoryKey = "currentPresetCategory";
inline constexpr const char* presetIsFactoryKey = "currentPresetIsFactory";
inline constexpr const char* factoryIndexKey = "currentFactoryIndex";
inline constexpr const char* favouritesKey = "favouritePresetKeys";
inline constexpr const char* stateVersionKey = "talvaneVeskStateVersion";
inline constexpr const char* targetSchemaKey = "matrixTargetSchemaVersion";

inline constexpr int stateVersion = 102;
