# Texts of the market-data feed.

# General-market chain symbols, one per chain slot, in the order the breadth row takes them:
# advancing issues (its open), declining issues (high), up volume (last) and down volume
# (volume), from which the row's low is the TRIN. The last character is replaced by the first
# letter of the market's symbol.
resource 'STR#' 152 "General-market templates"
  string "ADV.X"
  string "DEC.X"
  string "UVOL.X"
  string "DVOL.X"
end

# Quote-monitor icons: 128 a rising tick, 129 a falling tick, 132 and 134 the newest-trade
# marker (134 when the ticker preferences choose the diamond). 32 rows of 32 pixels, 1 = drawn.
resource 'ICON' 128 "Tick up"
  hex 00000000 00000000 00000000 00000000 00008000 00008000 0001C000 0001C000
  hex 0003E000 0003E000 0007F000 0007F000 000FF800 000FF800 001FFC00 001FFC00
  hex 003FFE00 003FFE00 007FFF00 007FFF00 00FFFF80 00FFFF80 01FFFFC0 01FFFFC0
  hex 03FFFFE0 03FFFFE0 07FFFFF0 07FFFFF0 0FFFFFF8 00000000 00000000 00000000
end

resource 'ICON' 129 "Tick down"
  hex 00000000 00000000 00000000 00000000 0FFFFFF8 07FFFFF0 07FFFFF0 03FFFFE0
  hex 03FFFFE0 01FFFFC0 01FFFFC0 00FFFF80 00FFFF80 007FFF00 007FFF00 003FFE00
  hex 003FFE00 001FFC00 001FFC00 000FF800 000FF800 0007F000 0007F000 0003E000
  hex 0003E000 0001C000 0001C000 00008000 00008000 00000000 00000000 00000000
end

resource 'ICON' 132 "Trade marker"
  hex 00000000 00000000 00000000 00000000 00000000 00000000 00008000 000FF800
  hex 003FFE00 007FFF00 00FFFF80 00FFFF80 01FFFFC0 01FFFFC0 01FFFFC0 01FFFFC0
  hex 03FFFFE0 01FFFFC0 01FFFFC0 01FFFFC0 01FFFFC0 00FFFF80 00FFFF80 007FFF00
  hex 003FFE00 000FF800 00008000 00000000 00000000 00000000 00000000 00000000
end

resource 'ICON' 134 "Trade marker diamond"
  hex 00000000 00000000 00000000 00000000 00008000 0001C000 0003E000 0007F000
  hex 000FF800 001FFC00 003FFE00 007FFF00 00FFFF80 01FFFFC0 03FFFFE0 07FFFFF0
  hex 0FFFFFF8 07FFFFF0 03FFFFE0 01FFFFC0 00FFFF80 007FFF00 003FFE00 001FFC00
  hex 000FF800 0007F000 0003E000 0001C000 00008000 00000000 00000000 00000000
end

# Status lines of the feed session's start (1-4) and of the intraday store's set-up (5-6).
resource 'STR#' 144 "Session lines"
  string "Looking up the server..."
  string "Connecting to the server..."
  string "Logging on..."
  string "Requesting quotes for the list..."
  string "Creating the intraday file..."
  string "Checking the intraday file..."
end

# The feed account's password, asked at a start when no credential store keeps it.
resource 'DLOG' 231 "Feed password" purgeable
  rect 80 100 220 440
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 231
  pstring "Password"
  align 2
end

resource 'DITL' 231 "Feed password" purgeable
  i16 3
  u32 0
  rect 104 250 124 320
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 104 160 124 230
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 12 20 60 320
  u8 136
  pstring "Enter the password of account ^0 for this session:"
  align 2
  u32 0
  rect 68 20 84 320
  u8 16
  pstring ""
  align 2
end
