#!/usr/bin/env python3
"""Authoring tool for the factory preset banks.

Writes processor/FactoryPresetTables.cpp: the 160 full descriptions, the 80 compact rows and
the per-preset output trims. Every preset starts from its bank's voicing, is shaped by the words
of its name, gets a small deterministic variation of its own, and is then fitted to the library's
fixed counts (filter models, slopes, second filter, LFO 1, space) and column ranges. The tool
checks those counts on the built values before it writes anything.

Trims: when tools/data/factory-loudness.csv exists (written by talvane_factory_loudness, one
measured loudness per preset with the trim it was rendered with and how far the loudness moves
per dB of output there), the trims level the measured loudness; otherwise they come from a rough
loudness estimate of the description. The output stage saturates, so a dB of trim moves the
loudness by well under a dB, and not by the same amount everywhere: measure, regenerate and
measure again until the trims settle (two or three rounds).

Usage: python3 tools/factory_presets.py [--check]
  --check  build and verify, but write nothing
"""

import csv
import hashlib
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "processor", "FactoryPresetTables.cpp")
LOUDNESS_CSV = os.path.join(ROOT, "tools", "data", "factory-loudness.csv")

FIELDS = [
    "depth", "punchAmount", "weight", "tension", "bite", "growlAmount", "subDrive", "lowBody",
    "cutoffHz", "filterResonance", "filterEnvDepth", "ampAttack", "ampDecay", "ampSustain",
    "ampRelease", "glide", "width", "motion", "damping", "lowFocus", "filterDriveAmount",
    "gestureEnvDepth", "bodyEnvDepth", "spectralEnvDepth", "space", "secondFilter",
    "tremoloDepth", "tremoloRate", "outputLevel",
]
DERIVED = ["lowFocus", "filterDriveAmount", "gestureEnvDepth", "bodyEnvDepth", "spectralEnvDepth"]

# The range each column of the tables covers (the derived five: full rows only).
RANGES = {
    "depth": (0.5525, 0.99), "punchAmount": (0.09, 0.88), "weight": (0.4647, 0.99),
    "tension": (0.14, 0.92), "bite": (0.0, 0.98), "growlAmount": (0.008, 0.96),
    "subDrive": (0.0, 0.84), "lowBody": (0.4192, 0.99), "cutoffHz": (520.0, 5836.8),
    "filterResonance": (0.02, 0.86), "filterEnvDepth": (-0.03, 0.94), "ampAttack": (0.002, 0.32),
    "ampDecay": (0.09, 0.7), "ampSustain": (0.3, 0.98), "ampRelease": (0.04, 0.98),
    "glide": (0.0, 0.22), "width": (0.0, 0.28), "motion": (0.0, 0.62), "damping": (0.27, 0.94),
    "lowFocus": (0.326, 0.934), "filterDriveAmount": (0.0, 0.309),
    "gestureEnvDepth": (-0.036, 0.396), "bodyEnvDepth": (-0.0538, 0.2538),
    "spectralEnvDepth": (-0.024, 0.344), "space": (0.0, 1.0), "secondFilter": (0.0, 1.0),
    "tremoloDepth": (0.0, 0.72), "tremoloRate": (0.04, 0.5208), "outputLevel": (0.64, 0.8),
}

BANKS = ["Soft Foundations", "Deep Lines", "Sub Pressure", "Dark Pulse", "Growl Bass",
         "Acid Bite", "Cinematic Low", "Mystic Movement"]

NAMES = {
    "Soft Foundations": (
        ["Velvet Root", "Warm Sine Hold", "Gentle Deep Line", "Soft Night Bass", "Pillow Sub",
         "Round Root", "Satin Low", "Calm Weight", "Smooth Pedal", "Tender Pulse", "Slow Warmth",
         "Mellow Vesk", "Pure Low Note", "Clouded Fundamental", "Soft Fifth Body", "Dark Velvet",
         "Gentle Glide", "Amber Subline", "Warm Hollow", "Quiet Doom"],
        ["Silk Fundamental", "Rosewood Sub", "Featherweight Root", "Warm Carbon", "Muted Ember",
         "Soft Voltage", "Rounded Mono", "Velour Low", "Quiet Current", "Honeyed Sub"]),
    "Deep Lines": (
        ["Vesk Foundation", "Abyss Line", "Midnight Runner", "Deep Velvet Line", "Shadow Step",
         "Root Engine", "Black Current", "Lowline Motion", "Dark Groove", "Moonless Bass",
         "Subway Pulse", "Talvane Line", "Night Drive", "Heavy Root", "Warm Abyss", "Deep Ladder",
         "Hollow Runner", "Thick Minor", "Stable Vesk", "Underline"],
        ["Concrete Line", "Night Transit", "Carbon Runner", "Deep Pocket", "Tunnel Groove",
         "Obsidian Line", "Low Circuit", "Afterhours Root", "Weight Shift", "Midnight Mono"]),
    "Sub Pressure": (
        ["Void Sub", "Iron Fundamental", "Pressure Root", "Monolith Low", "Gravity Core",
         "Doom Pedal", "Heavy Floor", "Deep Anchor", "Below Zero", "Abyss Pedal", "Stone Sub",
         "Basement Weight", "Dark Matter Low", "Core Pressure", "Mass Driver", "Black Anchor",
         "Sub Furnace", "Low Temple", "Dread Root", "Nocturnal Sub"],
        ["Infra Anchor", "Subduction", "Gravity Well", "Floor Shaker", "Seismic Root",
         "Pressure Chamber", "Below Deck", "Deep Vacuum", "Foundation Drop", "Pure Pressure"]),
    "Dark Pulse": (
        ["Black Pulse", "Clocked Abyss", "Minor Engine", "Pulse Below", "Dark Octave Tap",
         "Vesk Stepper", "Low Gate", "Hollow Pulse", "Sub Motor", "Night Sequencer", "Doom Clock",
         "Ritual Pulse", "Heavy Sixteen", "Tight Eighth", "Shadow Trigger", "Pulsar Root",
         "Deep Tick", "Gated Vesk", "Dark Staccato", "Pulse Ritual"],
        ["Black Eighth", "Low Voltage Gate", "Sub Clockwork", "Night Grid", "Tight Ritual",
         "Dark Relay", "Pulse Monolith", "Abyss Step Bass", "Vesk Metronome", "Mechanical Root"]),
    "Growl Bass": (
        ["Growl Rift", "Vesk Teeth", "Gravel Core", "Dark Roar", "Hollow Beast", "Basalt Growl",
         "Low Snarl", "Rift Engine", "Iron Throat", "Talvane Growler", "Black Grit",
         "Harmonic Fang", "Deep Ripper", "Vesk Furnace", "Broken Temple", "Night Beast",
         "Growl Current", "Abyss Claw", "Dark Servo", "Heavy Gnar"],
        ["Granite Throat", "Rift Jaw", "Carbon Snarl", "Subterranean Roar", "Feral Low",
         "Vesk Grinder", "Obsidian Teeth", "Heavy Vowel", "Dark Maw", "Rusted Core"]),
    "Acid Bite": (
        ["Acid Vesk", "Silver Bite", "Reso Fang", "Dark Acid Line", "Liquid Teeth", "Phased Bite",
         "Cutoff Serpent", "Vesk Squelch", "Black Resonator", "Acid Pedal", "Needle Bass",
         "Sharp Root", "Resonant Claw", "Ladder Venom", "Bite Runner", "Filter Bite",
         "Abyss Acid", "Toxic Lowline", "Tight Squelch", "Talvane Acid"],
        ["Neon Squelch", "Ladder Fang", "Acid Pressure", "Resonant Venom", "Night Squelch",
         "Filter Serpent", "Caustic Root", "Tight Resonance", "Liquid Vesk", "Biting Line"]),
    "Cinematic Low": (
        ["Cinematic Vesk", "Sub Horizon", "Distant Weight", "Black Trailer", "Low Omen",
         "Temple Rumble", "Deep Arrival", "Pressure Scene", "Abyssal Cue", "Nightfall Low",
         "Doom Frame", "Shadow Impact", "Fallen Gate", "Sub Atmos Core", "Dark Establishing",
         "Monolith Scene", "Vesk Tension Bed", "Slow Dark Bass", "Cavern Root", "Epic Underline"],
        ["Trailer Bedrock", "Dread Horizon", "Titan Footfall", "Underworld Cue", "Cathedral Sub",
         "Omen Descent", "Dark Reveal", "Colossus Low", "Void Establishing", "Ancient Machine"]),
    "Mystic Movement": (
        ["Mystic Low Motion", "Ritual Drift", "Slow Vesk Pulse", "Abyss Breathless", "Dark Orbit",
         "Sub Ritual", "Moving Root", "Nocturne Mod", "Deep Circle", "Low Ceremony",
         "Talvane Motion", "Hollow Rotation", "Night Current", "Murmur Bass", "Void Movement",
         "Black Spiral", "Ancient Step", "Vesk Tide", "Shadow Wave", "Ritual Engine"],
        ["Orbital Low", "Ritual Current", "Abyssal Motion", "Vesk Pendulum", "Shadow Cycle",
         "Deep Sigil", "Lunar Pulse", "Temple Rotation", "Midnight Tide", "Mystic Undertow"]),
}

# Rows whose every value is fixed: the first preset of the library, the first of "Deep Lines"
# and the first compact row. (gestureStep, veskCore, fieldStep, floats in FIELDS order; the
# compact row's derived five are None.)
FIXED_ROWS = {
    "Velvet Root": (2, 0, 0, [0.6125, 0.15, 0.5208, 0.21, 0, 0.068, 0, 0.5393, 1603.6177, 0.045,
                              0.03, 0.0328, 0.234, 0.79, 0.224, 0.05, 0.02, 0, 0.63, 0.646, 0,
                              -0.036, 0.0163, 0.024, 0, 0, 0, 0.152, 0.78]),
    "Vesk Foundation": (3, 2, 2, [0.7125, 0.42, 0.7007, 0.45, 0.178, 0.228, 0.084, 0.6593,
                                  2316.3367, 0.105, 0.12, 0.0146, 0.1716, 0.71, 0.161, 0.09, 0.04,
                                  0, 0.51, 0.546, 0.041, 0.124, 0.0663, 0.074, 0, 0, 0.02, 0.1672,
                                  0.8]),
    "Silk Fundamental": (1, 0, 0, [0.66, 0.16, 0.54, 0.18, 0.1, 0.04, 0.02, 0.58, 1250, 0.04, 0.01,
                                   0.048, 0.28, 0.88, 0.32, 0.04, 0.02, 0.01, 0.82, None, None,
                                   None, None, None, 0, 0, 0, 0.12, 0.79]),
}

# Trims that are fixed by position, and the trim limits.
FIXED_TRIMS = {0: -1.8881, 1: -1.9779, 2: -2.1710, 3: -2.4640, 4: -2.4742, 20: -2.3453,
               160: -2.5905, 44: 3.0, 139: -4.5068}
TRIM_MIN, TRIM_MAX = -4.5068, 3.0
POSITIVE_TRIMS = 47
OUTPUT_WINDOW = (0.5767, 0.8809)

# Library counts of the built list.
COUNTS = {"ladder": 30, "ripple": 33, "silk": 177, "slope24": 107, "filter2": 48, "lfo1": 86,
          "space": 36}

# Per bank: the voicing every preset of the bank starts from, as (centre, variation) per float,
# and the choices of the three macro steps (gesture, core, field). The output levels sit where
# the measured loudness puts the levelling reference (the 47th quietest sound) among the sounds
# whose trims are given, so that those land near it: "Soft Foundations" stays at the level of
# its given rows, the other banks sit a little lower.
BANK_VOICING = {
    "Soft Foundations": dict(
        steps=((1, 2, 3), (0, 0, 3), (0, 1, 2)),
        depth=(0.66, 0.05), punchAmount=(0.18, 0.06), weight=(0.56, 0.06), tension=(0.22, 0.06),
        bite=(0.07, 0.06), growlAmount=(0.06, 0.04), subDrive=(0.03, 0.03), lowBody=(0.6, 0.06),
        cutoffHz=(1450, 300), filterResonance=(0.05, 0.02), filterEnvDepth=(0.05, 0.04),
        ampAttack=(0.03, 0.02), ampDecay=(0.26, 0.06), ampSustain=(0.82, 0.06),
        ampRelease=(0.3, 0.08), glide=(0.05, 0.03), width=(0.03, 0.02), motion=(0.02, 0.02),
        damping=(0.7, 0.08), lowFocus=(0.66, 0.05), filterDriveAmount=(0.02, 0.02),
        gestureEnvDepth=(0.02, 0.04), bodyEnvDepth=(0.03, 0.03), spectralEnvDepth=(0.03, 0.02),
        tremoloDepth=(0.0, 0.0), tremoloRate=(0.15, 0.04), outputLevel=(0.78, 0.015)),
    "Deep Lines": dict(
        steps=((2, 3, 4), (1, 1, 2, 3), (1, 2, 3)),
        depth=(0.74, 0.04), punchAmount=(0.42, 0.08), weight=(0.68, 0.06), tension=(0.42, 0.08),
        bite=(0.2, 0.08), growlAmount=(0.2, 0.07), subDrive=(0.08, 0.05), lowBody=(0.66, 0.06),
        cutoffHz=(2150, 400), filterResonance=(0.1, 0.04), filterEnvDepth=(0.14, 0.06),
        ampAttack=(0.01, 0.006), ampDecay=(0.2, 0.05), ampSustain=(0.7, 0.07),
        ampRelease=(0.16, 0.05), glide=(0.09, 0.04), width=(0.04, 0.02), motion=(0.03, 0.03),
        damping=(0.52, 0.07), lowFocus=(0.56, 0.05), filterDriveAmount=(0.05, 0.03),
        gestureEnvDepth=(0.12, 0.05), bodyEnvDepth=(0.07, 0.03), spectralEnvDepth=(0.08, 0.03),
        tremoloDepth=(0.02, 0.02), tremoloRate=(0.17, 0.03), outputLevel=(0.76, 0.015)),
    "Sub Pressure": dict(
        steps=((4, 5, 6), (0, 0, 5), (2, 3, 4, 5)),
        depth=(0.9, 0.05), punchAmount=(0.32, 0.08), weight=(0.86, 0.06), tension=(0.3, 0.07),
        bite=(0.08, 0.06), growlAmount=(0.12, 0.06), subDrive=(0.22, 0.08), lowBody=(0.86, 0.06),
        cutoffHz=(900, 180), filterResonance=(0.06, 0.03), filterEnvDepth=(0.06, 0.04),
        ampAttack=(0.01, 0.006), ampDecay=(0.3, 0.07), ampSustain=(0.86, 0.06),
        ampRelease=(0.24, 0.07), glide=(0.06, 0.03), width=(0.01, 0.01), motion=(0.02, 0.02),
        damping=(0.7, 0.07), lowFocus=(0.84, 0.05), filterDriveAmount=(0.12, 0.05),
        gestureEnvDepth=(0.06, 0.04), bodyEnvDepth=(0.18, 0.04), spectralEnvDepth=(0.03, 0.02),
        tremoloDepth=(0.0, 0.0), tremoloRate=(0.12, 0.03), outputLevel=(0.7, 0.02)),
    "Dark Pulse": dict(
        steps=((3, 4, 5), (2,), (3, 4, 5)),
        depth=(0.74, 0.05), punchAmount=(0.72, 0.07), weight=(0.7, 0.06), tension=(0.46, 0.07),
        bite=(0.3, 0.08), growlAmount=(0.22, 0.07), subDrive=(0.16, 0.06), lowBody=(0.6, 0.06),
        cutoffHz=(1900, 350), filterResonance=(0.14, 0.05), filterEnvDepth=(0.42, 0.1),
        ampAttack=(0.004, 0.002), ampDecay=(0.16, 0.04), ampSustain=(0.44, 0.08),
        ampRelease=(0.08, 0.03), glide=(0.01, 0.01), width=(0.03, 0.02), motion=(0.05, 0.03),
        damping=(0.5, 0.06), lowFocus=(0.58, 0.05), filterDriveAmount=(0.1, 0.04),
        gestureEnvDepth=(0.3, 0.05), bodyEnvDepth=(0.08, 0.03), spectralEnvDepth=(0.14, 0.04),
        tremoloDepth=(0.04, 0.03), tremoloRate=(0.4, 0.06), outputLevel=(0.72, 0.02)),
    # Gesture 5 leaves the growl voices about 1 dB under the rest of the bank (measured).
    "Growl Bass": dict(
        steps=((3, 4, 6), (4,), (4, 5, 6)),
        depth=(0.72, 0.05), punchAmount=(0.55, 0.08), weight=(0.78, 0.06), tension=(0.68, 0.08),
        bite=(0.6, 0.1), growlAmount=(0.74, 0.08), subDrive=(0.6, 0.1), lowBody=(0.58, 0.06),
        cutoffHz=(3200, 600), filterResonance=(0.2, 0.05), filterEnvDepth=(0.3, 0.08),
        ampAttack=(0.008, 0.004), ampDecay=(0.3, 0.07), ampSustain=(0.72, 0.07),
        ampRelease=(0.14, 0.04), glide=(0.06, 0.03), width=(0.08, 0.03), motion=(0.06, 0.03),
        damping=(0.36, 0.06), lowFocus=(0.48, 0.05), filterDriveAmount=(0.24, 0.04),
        gestureEnvDepth=(0.22, 0.05), bodyEnvDepth=(0.06, 0.03), spectralEnvDepth=(0.28, 0.04),
        tremoloDepth=(0.03, 0.03), tremoloRate=(0.3, 0.08), outputLevel=(0.68, 0.02)),
    # Field rows 4 and 6 cost the resonant acid voices about 2 dB of held level, gesture 2
    # about 1 dB more (measured): the bank keeps to the rows that carry the line.
    "Acid Bite": dict(
        steps=((3, 3, 4), (3, 3, 2, 4), (3, 5)),
        depth=(0.68, 0.05), punchAmount=(0.66, 0.08), weight=(0.6, 0.06), tension=(0.72, 0.08),
        bite=(0.8, 0.08), growlAmount=(0.34, 0.1), subDrive=(0.3, 0.08), lowBody=(0.5, 0.05),
        cutoffHz=(2800, 700), filterResonance=(0.62, 0.1), filterEnvDepth=(0.72, 0.1),
        ampAttack=(0.003, 0.001), ampDecay=(0.22, 0.05), ampSustain=(0.48, 0.08),
        ampRelease=(0.1, 0.03), glide=(0.12, 0.05), width=(0.04, 0.02), motion=(0.05, 0.03),
        damping=(0.32, 0.04), lowFocus=(0.42, 0.05), filterDriveAmount=(0.18, 0.05),
        gestureEnvDepth=(0.26, 0.05), bodyEnvDepth=(0.02, 0.03), spectralEnvDepth=(0.26, 0.05),
        tremoloDepth=(0.02, 0.02), tremoloRate=(0.3, 0.08), outputLevel=(0.68, 0.02)),
    "Cinematic Low": dict(
        steps=((4, 5, 6), (5,), (1, 2, 3, 4)),
        depth=(0.86, 0.05), punchAmount=(0.36, 0.1), weight=(0.84, 0.06), tension=(0.4, 0.08),
        bite=(0.18, 0.07), growlAmount=(0.2, 0.07), subDrive=(0.16, 0.06), lowBody=(0.8, 0.06),
        cutoffHz=(1400, 300), filterResonance=(0.08, 0.03), filterEnvDepth=(0.18, 0.07),
        ampAttack=(0.08, 0.05), ampDecay=(0.5, 0.08), ampSustain=(0.8, 0.06),
        ampRelease=(0.7, 0.12), glide=(0.08, 0.04), width=(0.16, 0.05), motion=(0.1, 0.05),
        damping=(0.64, 0.07), lowFocus=(0.72, 0.06), filterDriveAmount=(0.08, 0.04),
        gestureEnvDepth=(0.14, 0.05), bodyEnvDepth=(0.2, 0.03), spectralEnvDepth=(0.08, 0.03),
        tremoloDepth=(0.03, 0.03), tremoloRate=(0.12, 0.04), outputLevel=(0.7, 0.02)),
    "Mystic Movement": dict(
        steps=((2, 3, 4, 5), (6,), (1, 2, 3, 4)),
        depth=(0.74, 0.05), punchAmount=(0.24, 0.07), weight=(0.64, 0.06), tension=(0.54, 0.08),
        bite=(0.28, 0.08), growlAmount=(0.18, 0.06), subDrive=(0.08, 0.04), lowBody=(0.62, 0.06),
        cutoffHz=(1800, 350), filterResonance=(0.16, 0.05), filterEnvDepth=(0.16, 0.06),
        ampAttack=(0.06, 0.04), ampDecay=(0.42, 0.08), ampSustain=(0.76, 0.06),
        ampRelease=(0.56, 0.12), glide=(0.12, 0.05), width=(0.18, 0.05), motion=(0.4, 0.1),
        damping=(0.56, 0.07), lowFocus=(0.6, 0.05), filterDriveAmount=(0.05, 0.03),
        gestureEnvDepth=(0.08, 0.04), bodyEnvDepth=(0.1, 0.03), spectralEnvDepth=(0.12, 0.04),
        tremoloDepth=(0.28, 0.12), tremoloRate=(0.22, 0.07), outputLevel=(0.74, 0.02)),
}

# What the words of a name do to the sound: (words, {field: change}). A change is added; for
# cutoffHz it multiplies. Words match whole words of the name.
WORD_COLOUR = [
    (("Soft", "Gentle", "Pillow", "Tender", "Calm", "Quiet", "Mellow", "Featherweight", "Muted",
      "Smooth", "Rounded", "Round"),
     dict(punchAmount=-0.05, bite=-0.04, ampAttack=0.012, damping=0.06, cutoffHz=0.9)),
    (("Warm", "Warmth", "Amber", "Honeyed", "Velour", "Velvet", "Satin", "Silk", "Rosewood",
      "Ember"),
     dict(bite=-0.03, damping=0.05, lowBody=0.04, tension=-0.02)),
    (("Dark", "Black", "Night", "Midnight", "Shadow", "Moonless", "Obsidian", "Nocturnal",
      "Nocturne", "Nightfall", "Dread", "Doom"),
     dict(cutoffHz=0.85, bite=-0.04, damping=0.05)),
    (("Deep", "Abyss", "Abyssal", "Void", "Below", "Under", "Underline", "Subway", "Infra",
      "Underworld", "Subterranean", "Basement", "Cavern", "Tunnel", "Vacuum"),
     dict(depth=0.05, lowFocus=0.04, cutoffHz=0.92)),
    (("Heavy", "Iron", "Stone", "Monolith", "Mass", "Titan", "Colossus", "Gravity", "Concrete",
      "Granite", "Basalt", "Thick", "Weight", "Floor", "Anchor", "Pressure", "Bedrock"),
     dict(weight=0.06, subDrive=0.05, lowBody=0.04, bodyEnvDepth=0.02)),
    (("Pulse", "Clock", "Clocked", "Clockwork", "Tick", "Gate", "Gated", "Staccato", "Eighth",
      "Sixteen", "Metronome", "Step", "Stepper", "Trigger", "Relay", "Grid", "Sequencer", "Tap",
      "Pulsar", "Motor"),
     dict(ampDecay=-0.03, ampSustain=-0.08, ampRelease=-0.03, punchAmount=0.06,
          gestureEnvDepth=0.04, tremoloRate=0.05)),
    (("Tight", "Sharp", "Needle", "Pocket"),
     dict(ampAttack=-0.004, ampRelease=-0.04, punchAmount=0.08, ampDecay=-0.03, glide=-0.03)),
    (("Glide", "Runner", "Transit", "Current", "Line", "Lowline", "Subline", "Drive", "Liquid"),
     dict(glide=0.05)),
    (("Growl", "Growler", "Roar", "Snarl", "Beast", "Throat", "Maw", "Gnar", "Grit", "Gravel",
      "Rift", "Claw", "Jaw", "Fang", "Teeth", "Grinder", "Ripper", "Feral", "Rusted", "Furnace"),
     dict(growlAmount=0.08, subDrive=0.06, spectralEnvDepth=0.03, filterDriveAmount=0.02)),
    (("Acid", "Squelch", "Reso", "Resonant", "Resonator", "Resonance", "Venom", "Toxic",
      "Caustic", "Serpent", "Ladder", "Neon"),
     dict(filterResonance=0.08, filterEnvDepth=0.06, bite=0.04)),
    (("Bite", "Biting", "Silver", "Edge", "Sharp", "Needle", "Cutoff", "Filter"),
     dict(bite=0.06, cutoffHz=1.12)),
    (("Motion", "Moving", "Movement", "Drift", "Orbit", "Orbital", "Tide", "Wave", "Spiral",
      "Rotation", "Circle", "Cycle", "Pendulum", "Undertow", "Murmur", "Breathless", "Mod",
      "Shift"),
     dict(motion=0.1, width=0.03, tremoloDepth=0.06)),
    (("Cinematic", "Trailer", "Scene", "Establishing", "Cue", "Horizon", "Atmos", "Cathedral",
      "Temple", "Epic", "Omen", "Reveal", "Arrival", "Distant", "Ritual", "Ceremony", "Sigil"),
     dict(width=0.03, ampRelease=0.08)),
    (("Slow", "Distant", "Arrival", "Bed", "Breathless", "Clouded", "Horizon"),
     dict(ampAttack=0.05, ampRelease=0.08, punchAmount=-0.06)),
    (("Sub", "Fundamental", "Pure", "Root", "Low", "Seed"),
     dict(depth=0.03, bite=-0.03, growlAmount=-0.03)),
    (("Hollow",), dict(tension=-0.08, lowBody=-0.06, cutoffHz=1.08)),
    (("Minor", "Fifth", "Octave", "Harmonic", "Vowel", "Tension"),
     dict(tension=0.1)),
    (("Impact", "Footfall", "Drop", "Shaker", "Seismic", "Rumble", "Frame", "Fallen"),
     dict(punchAmount=0.12, gestureEnvDepth=0.06, bodyEnvDepth=0.03)),
    (("Engine", "Machine", "Servo", "Circuit", "Voltage", "Carbon", "Mechanical", "Core"),
     dict(tension=0.05, subDrive=0.04, bite=0.03)),
    (("Broken", "Grit", "Rusted", "Gravel"), dict(subDrive=0.06, damping=-0.05)),
]

# Individual touches where a name asks for more than its words give.
NAME_TOUCH = {
    "Gentle Glide": dict(glide=0.22),
    "Warm Sine Hold": dict(tension=-0.06, bite=-0.05, ampSustain=0.1),
    "Pure Low Note": dict(growlAmount=-0.05, bite=-0.05, tension=-0.05),
    "Tender Pulse": dict(ampSustain=-0.12, tremoloDepth=0.16, motion=0.02),
    "Featherweight Root": dict(weight=-0.08, lowBody=-0.08),
    "Soft Voltage": dict(bite=0.08, growlAmount=0.06),
    "Deep Ladder": dict(filterResonance=0.4, filterEnvDepth=0.32, bite=0.25, cutoffHz=1.25),
    # The quietest sound before its trim: a pure, undriven sub whose held level sits low.
    "Gravity Core": dict(cutoffHz=0.58, ampSustain=-0.41, ampDecay=-0.12, bite=-0.06,
                         subDrive=-0.12, weight=-0.05, growlAmount=-0.06, filterEnvDepth=-0.12,
                         filterDriveAmount=-0.09),
    # The loudest sound before its trim: full weight, a hit at the start, long sustain.
    "Epic Underline": dict(weight=0.15, subDrive=0.25, width=0.12, growlAmount=0.12,
                           lowBody=0.1, cutoffHz=1.6, ampSustain=0.12, bite=0.1,
                           punchAmount=0.3),
    "Night Sequencer": dict(filterResonance=0.3, filterEnvDepth=0.2, bite=0.2),
    "Harmonic Fang": dict(filterResonance=0.22, tension=0.08),
    "Heavy Sixteen": dict(tremoloDepth=0.5, tremoloRate=0.12),
    "Tight Eighth": dict(tremoloDepth=0.44, tremoloRate=0.08),
    "Doom Clock": dict(tremoloDepth=0.34),
    "Vesk Metronome": dict(tremoloDepth=0.4, tremoloRate=0.06),
    "Mechanical Root": dict(growlAmount=0.42, subDrive=0.3),
    "Sub Furnace": dict(growlAmount=0.5, subDrive=0.34),
    "Mass Driver": dict(growlAmount=0.44, subDrive=0.3),
    "Ancient Machine": dict(growlAmount=0.42, subDrive=0.26, motion=0.1),
    "Needle Bass": dict(filterResonance=-0.5, bite=0.15),
    "Sharp Root": dict(filterResonance=-0.5, bite=0.1),
    "Bite Runner": dict(filterResonance=-0.5, growlAmount=0.2),
    "Abyss Breathless": dict(tremoloDepth=0.2, motion=0.08),
    "Murmur Bass": dict(motion=-0.1, tremoloDepth=0.2),
    "Slow Vesk Pulse": dict(tremoloDepth=0.3, tremoloRate=-0.06),
    "Lunar Pulse": dict(tremoloDepth=0.24),
}

# Macro steps chosen by hand (gesture, core, field; None keeps the bank's pick) where the
# bank's pick left a preset far from its neighbours' level.
NAME_STEPS = {
    "Epic Underline": (4, None, None),
    "Soft Night Bass": (3, None, None),
}

# How many presets of each bank carry each library trait, in bank order. Each row sums to the
# library count of that trait.
BANK_QUOTAS = {
    #              Soft Deep Sub Pulse Growl Acid Cine Mystic
    "ladder":     (0, 1, 0, 1, 1, 27, 0, 0),
    "ripple":     (0, 0, 2, 1, 29, 0, 1, 0),
    "slope24":    (10, 20, 30, 10, 5, 2, 22, 8),
    "filter2":    (2, 5, 3, 4, 8, 6, 10, 10),
    "lfo1":       (3, 5, 2, 14, 10, 8, 14, 30),
    "space":      (3, 1, 1, 1, 0, 0, 18, 12),
}
# Names that must or must not carry a trait (the fixed rows carry none).
TRAIT_WORDS = {
    "ladder": ("Ladder", "Acid", "Squelch", "Reso", "Resonant", "Resonator", "Resonance",
               "Venom", "Serpent", "Sequencer", "Harmonic", "Toxic", "Caustic", "Neon"),
    "ripple": ("Growl", "Roar", "Snarl", "Beast", "Throat", "Maw", "Gnar", "Grit", "Gravel", "Rift",
               "Claw", "Jaw", "Teeth", "Grinder", "Ripper", "Feral", "Furnace", "Machine",
               "Mechanical", "Driver", "Rusted"),
    "slope24": ("Deep", "Abyss", "Abyssal", "Void", "Below", "Sub", "Infra", "Doom", "Heavy",
                "Monolith", "Gravity", "Anchor", "Pressure", "Under", "Underline", "Cavern",
                "Subterranean", "Floor", "Basement", "Weight", "Titan", "Colossus", "Dread"),
    "filter2": ("Hollow", "Vowel", "Harmonic", "Formant", "Cathedral", "Temple", "Mystic",
                "Ladder", "Ritual", "Phased", "Liquid", "Tension", "Atmos", "Broken", "Cavern",
                "Tunnel", "Establishing", "Sigil", "Ceremony"),
    "lfo1": ("Motion", "Moving", "Movement", "Drift", "Orbit", "Orbital", "Tide", "Wave", "Spiral",
             "Rotation", "Circle", "Cycle", "Pendulum", "Undertow", "Murmur", "Breathless", "Mod",
             "Pulse", "Clock", "Clocked", "Tick", "Gate", "Gated", "Sixteen", "Eighth",
             "Metronome", "Tremor", "Servo", "Phased", "Liquid", "Current", "Shift", "Pulsar",
             "Rumble", "Ritual", "Atmos", "Tender", "Machine", "Grinder"),
    "space": ("Cinematic", "Trailer", "Scene", "Establishing", "Cue", "Horizon", "Atmos",
              "Cathedral", "Temple", "Epic", "Omen", "Reveal", "Arrival", "Distant", "Ritual",
              "Ceremony", "Sigil", "Clouded", "Mystic", "Nightfall", "Cavern", "Slow", "Bed",
              "Orbital", "Void", "Lunar", "Breathless", "Abyssal", "Descent"),
}
TRAIT_AVOID = {
    "slope24": ("Hollow", "Featherweight", "Bite", "Needle", "Sharp", "Liquid", "Silver"),
    "space": ("Tight", "Staccato", "Gate", "Gated", "Pocket"),
    "lfo1": ("Stable", "Pure", "Tight", "Staccato"),
}
TRAIT_FORCE = {
    "ladder": ("Deep Ladder", "Night Sequencer", "Harmonic Fang"),
    "ripple": ("Sub Furnace", "Mass Driver", "Mechanical Root", "Ancient Machine"),
    "lfo1": ("Heavy Sixteen", "Tight Eighth", "Doom Clock", "Vesk Metronome", "Tender Pulse"),
    "space": ("Epic Underline", "Quiet Doom", "Clouded Fundamental", "Slow Warmth", "Moonless Bass"),
}
TRAIT_BAR = {
    "ladder": ("Needle Bass", "Sharp Root", "Bite Runner"),
    "space": ("Gravity Core",),
    "filter2": ("Gravity Core",),
}


def jitter(name, field):
    """A fixed number in [-1, 1] for this preset and field."""
    digest = hashlib.sha256((name + "/" + field).encode()).digest()
    return int.from_bytes(digest[:4], "little") / 0xFFFFFFFF * 2.0 - 1.0


def pick(name, key, choices):
    """One of the choices, fixed for this preset."""
    index = int((jitter(name, key) + 1) / 2 * len(choices))
    return choices[min(index, len(choices) - 1)]


def words_of(name):
    return name.split()


def clamp(x, lo, hi):
    return lo if x < lo else min(x, hi)


class Preset:
    def __init__(self, name, bank, full, position):
        self.name = name
        self.bank = bank
        self.full = full
        self.position = position  # position in the finished list
        self.steps = [0, 0, 0]
        self.values = {}
        self.traits = set()
        self.fixed = name in FIXED_ROWS


def voice(preset):
    """The bank's voicing, coloured by the name's words and a small variation of its own."""
    v = BANK_VOICING[preset.bank]
    values = {}
    for field in FIELDS:
        if field in ("space", "secondFilter"):
            continue
        centre, spread = v[field]
        values[field] = centre + spread * jitter(preset.name, field)
    words = words_of(preset.name)
    for keys, changes in WORD_COLOUR:
        if any(w in keys for w in words):
            for field, change in changes.items():
                if field == "cutoffHz":
                    values[field] *= change
                else:
                    values[field] += change
    for field, change in NAME_TOUCH.get(preset.name, {}).items():
        if field == "cutoffHz":
            values[field] *= change
        else:
            values[field] += change
    preset.steps = [pick(preset.name, key, choices)
                    for key, choices in zip(("gestureStep", "veskCore", "fieldStep"), v["steps"])]
    for index, step in enumerate(NAME_STEPS.get(preset.name, (None, None, None))):
        if step is not None:
            preset.steps[index] = step
    values["space"] = 0.0
    values["secondFilter"] = 0.0
    preset.values = values


def trait_score(preset, trait):
    words = words_of(preset.name)
    score = jitter(preset.name, "trait/" + trait)
    if any(w in TRAIT_WORDS.get(trait, ()) for w in words):
        score += 3.0
    if any(w in TRAIT_AVOID.get(trait, ()) for w in words):
        score -= 3.0
    if preset.name in TRAIT_FORCE.get(trait, ()):
        score += 100.0
    if preset.name in TRAIT_BAR.get(trait, ()) or preset.fixed:
        score -= 100.0
    return score


def assign_traits(presets):
    for trait, quotas in BANK_QUOTAS.items():
        for b, bank in enumerate(BANKS):
            members = [p for p in presets if p.bank == bank]
            if trait == "ripple":
                members = [p for p in members if "ladder" not in p.traits]
            ranked = sorted(members, key=lambda p: -trait_score(p, trait))
            for p in ranked[:quotas[b]]:
                p.traits.add(trait)


def fit_to_traits(p):
    """Moves the values just far enough that the built preset shows exactly its traits."""
    v = p.values
    r = lambda key: jitter(p.name, "fit/" + key)
    if "ladder" in p.traits:
        v["filterResonance"] = max(v["filterResonance"], 0.38 + 0.08 * (r("res") + 1))
    else:
        v["filterResonance"] = min(v["filterResonance"], 0.26 + 0.02 * r("res"))
        if "ripple" in p.traits:
            v["growlAmount"] = max(v["growlAmount"], 0.6 + 0.05 * (r("growl") + 1))
        else:
            v["growlAmount"] = min(v["growlAmount"], 0.46 + 0.03 * r("growl"))
    if "slope24" in p.traits:
        v["depth"] = max(v["depth"], 0.81 + 0.02 * (r("depth") + 1))
    else:
        v["depth"] = min(v["depth"], 0.76 + 0.01 * r("depth"))
    v["secondFilter"] = 1.0 if "filter2" in p.traits else 0.0
    if "lfo1" in p.traits:
        if v["motion"] <= 0.12 and v["tremoloDepth"] <= 0.12:
            v["motion"] = 0.16 + 0.05 * (r("motion") + 1)
    else:
        v["motion"] = min(v["motion"], 0.08)
        v["tremoloDepth"] = min(v["tremoloDepth"], 0.08)
    if "space" in p.traits:
        v["space"] = 0.62 + 0.18 * (r("space") + 1)
    else:
        v["space"] = 0.0


def confine(p):
    for field in FIELDS:
        lo, hi = RANGES[field]
        p.values[field] = clamp(p.values[field], lo, hi)
        p.values[field] = round(p.values[field], 4)
    p.values["motion"] = max(0.0, p.values["motion"])
    p.values["tremoloDepth"] = max(0.0, p.values["tremoloDepth"])


def reach_range_ends(presets):
    """Each column reaches both ends of its range on some preset that can carry it."""
    for field in FIELDS:
        lo, hi = RANGES[field]
        pool = [p for p in presets if not p.fixed and (p.full or field not in DERIVED)]
        column = [p.values[field] for p in presets if p.full or field not in DERIVED]
        if lo not in column:
            min(pool, key=lambda p: p.values[field]).values[field] = lo
        if hi not in column:
            max(pool, key=lambda p: p.values[field]).values[field] = hi


def apply_fixed_rows(p):
    if not p.fixed:
        return
    steps = FIXED_ROWS[p.name]
    p.steps = list(steps[:3])
    for field, value in zip(FIELDS, steps[3]):
        if value is not None:
            p.values[field] = float(value)


def derive_compact(v):
    """The five values a compact row does not store, as the build derives them."""
    f = lambda x: float(x)
    return {
        "lowFocus": clamp((0.38 * f(v["depth"]) + 0.54) - 0.15 * f(v["bite"]), 0, 1),
        "filterDriveAmount": clamp(0.72 * v["subDrive"] + 0.12 * v["growlAmount"], 0, 1),
        "gestureEnvDepth": clamp(0.48 * v["punchAmount"] + 0.05, -1, 1),
        "bodyEnvDepth": clamp(0.38 * v["lowBody"] + 0.04, -1, 1),
        "spectralEnvDepth": clamp(0.48 * v["growlAmount"] + 0.12 * v["bite"], -1, 1),
    }


def built_traits(p):
    v = p.values
    model = "ladder" if v["filterResonance"] > 0.32 else (
        "ripple" if v["growlAmount"] > 0.52 else "silk")
    return {
        model: True,
        "slope24": v["depth"] > 0.78,
        "filter2": v["secondFilter"] > 0.5,
        "lfo1": v["motion"] > 0.1 or v["tremoloDepth"] > 0.1,
        "space": v["space"] > 0.5,
    }


def estimated_loudness_db(p):
    """A rough loudness guess in dB, used until measured figures exist."""
    v = p.values
    level = 33 * clamp(v["outputLevel"], 0.5, 0.9) - 24
    body = 4.0 * v["weight"] + 2.5 * v["subDrive"] + 2.0 * v["growlAmount"] + 1.5 * v["lowBody"]
    brightness = 2.0 * math.log2(v["cutoffHz"] / 1000.0) + 1.5 * v["bite"]
    held = 3.0 * (v["ampSustain"] - 0.7) + 1.5 * v["filterResonance"]
    space = 1.2 * (v["space"] > 0.5) + 2.0 * v["width"]
    return level + body + brightness + held + space


def measured_loudness():
    """Measured loudness of each preset as a line through its measured point: (loudness at a trim
    of 0, dB of loudness per dB of trim). The measuring tool renders the presets as built (trim
    included) and records the trim it rendered with and the local slope."""
    if not os.path.exists(LOUDNESS_CSV):
        return None
    result = {}
    with open(LOUDNESS_CSV, newline="") as f:
        for row in csv.DictReader(f):
            # A slope far from the measured 0.3..0.7 would make one round overshoot; the next
            # round corrects what remains.
            slope = clamp(float(row.get("slope") or 1.0), 0.2, 1.0)
            trim = float(row["trimDb"])
            result[int(row["position"])] = (float(row["loudnessDb"]) - slope * trim, slope)
    if len(result) != 240:
        return None
    silent = [i for i, (v, _) in result.items() if v < -90.0]
    if silent:
        sys.exit(f"measured loudness: presets {silent[:5]}... are silent; nothing to level")
    return result


def choose_trims(presets):
    """Levels loudness: each free trim brings its preset to a common reference, chosen so that
    exactly the stated number of trims is positive; fixed positions keep their trims."""
    measured = measured_loudness()
    line = {p.position: (measured[p.position] if measured else (estimated_loudness_db(p), 1.0))
            for p in presets}
    loudness = {i: line[i][0] for i in line}
    free = [i for i in range(240) if i not in FIXED_TRIMS]
    positives_needed = POSITIVE_TRIMS - sum(1 for t in FIXED_TRIMS.values() if t > 0)
    ordered = sorted(free, key=lambda i: loudness[i])
    # The reference lies between the loudness of the quietest `positives_needed` free presets
    # and the next one, so exactly those get a boost.
    below, above = loudness[ordered[positives_needed - 1]], loudness[ordered[positives_needed]]
    reference = (below + above) / 2.0
    by_position = {p.position: p for p in presets}
    trims = [0.0] * 240
    for i in range(240):
        if i in FIXED_TRIMS:
            trims[i] = FIXED_TRIMS[i]
            continue
        t = (reference - loudness[i]) / line[i][1]
        t = clamp(t, TRIM_MIN + 0.05, TRIM_MAX - 0.05)
        # Keep the final output level inside the library's window.
        level = clamp(by_position[i].values["outputLevel"], 0.5, 0.9)
        t = clamp(t, (OUTPUT_WINDOW[0] + 0.0005 - level) * 33, (OUTPUT_WINDOW[1] - 0.0005 - level) * 33)
        t = round(t, 4)
        if t == 0.0:
            t = 0.0001 if i in ordered[:positives_needed] else -0.0001
        trims[i] = t
    return trims


def build():
    presets = []
    position = 0
    for full in (True, False):
        for bank in BANKS:
            names = NAMES[bank][0] if full else NAMES[bank][1]
            for name in names:
                presets.append(Preset(name, bank, full, position))
                position += 1
    # Finished-list order: all full rows (bank by bank), then all compact rows.
    for p in presets:
        voice(p)
    assign_traits(presets)
    for p in presets:
        fit_to_traits(p)
        confine(p)
    # The preset pinned at the top of the output window sits a little lower before its boost,
    # the one pinned at the bottom a little higher before its cut.
    for p in presets:
        if p.position == 44:
            p.values["outputLevel"] = round(OUTPUT_WINDOW[1] - FIXED_TRIMS[44] / 33 + 0.00001, 4)
        if p.position == 139:
            p.values["outputLevel"] = round(OUTPUT_WINDOW[0] - FIXED_TRIMS[139] / 33, 4)
    for p in presets:
        apply_fixed_rows(p)
    reach_range_ends(presets)
    for p in presets:
        apply_fixed_rows(p)
    trims = choose_trims(presets)
    return presets, trims


def check(presets, trims):
    problems = []
    names = [p.name for p in presets]
    if len(set(names)) != 240:
        problems.append("names are not distinct")
    counts = {k: 0 for k in COUNTS}
    for p in presets:
        for trait, on in built_traits(p).items():
            if on:
                counts[trait] += 1
        if p.full != (p.position < 160):
            problems.append(f"{p.name}: out of place")
    for trait, n in COUNTS.items():
        if counts[trait] != n:
            problems.append(f"{trait}: {counts[trait]} presets, expected {n}")
    for field in FIELDS:
        lo, hi = RANGES[field]
        column = [p.values[field] for p in presets if p.full or field not in DERIVED]
        if min(column) != lo or max(column) != hi:
            problems.append(f"{field}: spans {min(column)}..{max(column)}, expected {lo}..{hi}")
    for index, (lo, hi) in enumerate(((1, 6), (0, 6), (0, 6))):
        column = [p.steps[index] for p in presets]
        if min(column) != lo or max(column) != hi:
            problems.append(f"step {index}: spans {min(column)}..{max(column)}")
    finals = []
    for p in presets:
        level = clamp(clamp(p.values["outputLevel"], 0.5, 0.9) + trims[p.position] / 33, 0.5, 0.9)
        finals.append(level)
    if round(min(finals), 4) != OUTPUT_WINDOW[0] or round(max(finals), 4) != OUTPUT_WINDOW[1]:
        problems.append(f"final output spans {min(finals):.5f}..{max(finals):.5f}")
    if sum(1 for t in trims if t > 0) != POSITIVE_TRIMS or any(t == 0 for t in trims):
        problems.append(f"{sum(1 for t in trims if t > 0)} positive trims")
    if min(trims) != TRIM_MIN or max(trims) != TRIM_MAX or trims.index(TRIM_MIN) != 139 \
            or trims.index(TRIM_MAX) != 44:
        problems.append("trim extremes misplaced")
    for position, trim in FIXED_TRIMS.items():
        if trims[position] != trim:
            problems.append(f"trim {position} is {trims[position]}")
    return problems, counts


def number(x):
    text = f"{x:.4f}".rstrip("0").rstrip(".")
    if text in ("-0", ""):
        text = "0"
    return text + ("f" if "." in text else ".0f")


def write(presets, trims):
    lines = [
        "// The factory library's descriptions and trims. Written by tools/factory_presets.py,",
        "// which holds the voicing of every bank; change the tool and run it again rather than",
        "// editing these rows by hand.",
        "",
        "#include \"processor/FactoryPresetTables.h\"",
        "",
        "// clang-format off",
        "const std::array<FactoryPresetSpec, factoryPresetSpecCount> factoryPresetSpecs{{",
    ]
    for p in presets:
        if not p.full:
            continue
        floats = ", ".join(number(p.values[f]) for f in FIELDS)
        lines.append(f"    {{\"{p.name}\", \"{p.bank}\", {p.steps[0]}, {p.steps[1]}, {p.steps[2]}, "
                     f"{floats}}},")
    lines += ["}};", "",
              "const std::array<CompactFactoryPresetSpec, compactFactoryPresetSpecCount> "
              "compactFactoryPresetSpecs{{"]
    for p in presets:
        if p.full:
            continue
        floats = ", ".join(number(p.values[f]) for f in FIELDS if f not in DERIVED)
        lines.append(f"    {{\"{p.name}\", \"{p.bank}\", {p.steps[0]}, {p.steps[1]}, {p.steps[2]}, "
                     f"{floats}}},")
    lines += ["}};", "",
              "const std::array<float, factoryPresetCount> factoryOutputTrimDb{{"]
    for start in range(0, 240, 8):
        lines.append("    " + ", ".join(number(t) for t in trims[start:start + 8]) + ",")
    lines += ["}};", "// clang-format on", ""]
    with open(OUTPUT, "w") as f:
        f.write("\n".join(lines))


def main():
    presets, trims = build()
    problems, counts = check(presets, trims)
    print("counts:", counts)
    print("trims: measured" if measured_loudness() else "trims: estimated")
    if problems:
        for problem in problems:
            print("problem:", problem)
        return 1
    if "--check" not in sys.argv:
        write(presets, trims)
        print("wrote", os.path.relpath(OUTPUT, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
