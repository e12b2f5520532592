# The menu bar "MenuBar" and every menu of the program: items, Command keys and the
# submenus they carry (key 0x1B with the submenu's id in the mark byte).

resource 'MENU' 128 "About"
  i16 128
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x00000003
  pstring "Orravel"
  pstring "About Orravel…"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 129 "File"
  i16 129
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x0406F9EF
  pstring "File"
  pstring "New List…"
    u8 0
    u8 0x4E
    u8 0
    u8 0
  pstring "Open List…"
    u8 0
    u8 0x4F
    u8 0
    u8 0
  pstring "Recent Lists"
    u8 0
    u8 0x1B
    u8 111
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Close"
    u8 0
    u8 0x57
    u8 0
    u8 0
  pstring "Save"
    u8 0
    u8 0x53
    u8 0
    u8 0
  pstring "Save As…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Modify List…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Recover File…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Import…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Export…"
    u8 0
    u8 0x45
    u8 0
    u8 0
  pstring "Automatic Export"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Open Text File…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Page Setup…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Print…"
    u8 0
    u8 0x50
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Quit"
    u8 0
    u8 0x51
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 130 "Edit"
  i16 130
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x000037BF
  pstring "Edit"
  pstring "Cut"
    u8 0
    u8 0x58
    u8 0
    u8 0
  pstring "Copy"
    u8 0
    u8 0x43
    u8 0
    u8 0
  pstring "Paste"
    u8 0
    u8 0x56
    u8 0
    u8 0
  pstring "Clear"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Select All"
    u8 0
    u8 0x41
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Colours…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Chart Templates…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "General Preferences…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Market View…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Study Parameters…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Chart Display…"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 131 "Charts"
  i16 131
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x00001FFF
  pstring "Charts"
  pstring "Bars"
    u8 0
    u8 0x1B
    u8 105
    u8 0
  pstring "Candles"
    u8 0
    u8 0x1B
    u8 106
    u8 0
  pstring "Close Line"
    u8 0
    u8 0x1B
    u8 107
    u8 0
  pstring "Point and Figure"
    u8 0
    u8 0x1B
    u8 108
    u8 0
  pstring "Breadth Chart"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Compare…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Regression View"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tick Chart"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Data List"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "One-Minute Chart"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Suite"
    u8 0
    u8 0x55
    u8 0
    u8 0
  pstring "Quote Box"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 132 "Analysis"
  i16 132
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0xFFFFFFFF
  pstring "Analysis"
  pstring "Stochastics"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "RSI"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "KSI"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "DMI"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Rate of Change"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "MACD"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "CCI"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "KMI"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Williams A/D"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "TRIX"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "True Range"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "KRAY"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "ATR"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Bull and Bear"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Volume Studies"
    u8 0
    u8 0x1B
    u8 104
    u8 0
  pstring "Oscillators"
    u8 0
    u8 0x1B
    u8 103
    u8 0
  pstring "Draw Lines"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Moving Averages"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Find Squares"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Fibonacci"
    u8 0
    u8 0x1B
    u8 116
    u8 0
  pstring "Gann"
    u8 0
    u8 0x1B
    u8 117
    u8 0
  pstring "Keys"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Volatility Bands"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Percent Bands"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Parabolics"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Speed Lines"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Trident"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Keltner Channels"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Donchian Channels"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Cycles"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Spare Overlay"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Calculator…"
    u8 0
    u8 0x4B
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 133 "Windows"
  i16 133
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x000203BF
  pstring "Windows"
  pstring "Tile"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Stack"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Save Layout…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Open Layout…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Recent Layouts"
    u8 0
    u8 0x1B
    u8 110
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Font"
    u8 0
    u8 0x1B
    u8 124
    u8 0
  pstring "Size"
    u8 0
    u8 0x1B
    u8 122
    u8 0
  pstring "Style"
    u8 0
    u8 0x1B
    u8 123
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Main List"
    u8 0
    u8 0x4C
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 134 "List"
  i16 134
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x001F7779
  pstring "List"
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Find…"
    u8 0
    u8 0x46
    u8 0
    u8 0
  pstring "Add Security…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Modify Security…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Remove Security"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Edit Data…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Delete Latest Records…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Delete Option Series…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Next Security"
    u8 0
    u8 0x5D
    u8 0
    u8 0
  pstring "Previous Security"
    u8 0
    u8 0x5B
    u8 0
    u8 0
  pstring "Timed Stepping…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Screening…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Sort By"
    u8 0
    u8 0x1B
    u8 112
    u8 0
  pstring "Then By"
    u8 0
    u8 0x1B
    u8 113
    u8 0
  pstring "Automatic Audit…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Audit Security…"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 135 "Special"
  i16 135
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x00007DF7
  pstring "Special"
  pstring "Split…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Contract Roll…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Journal…"
    u8 0
    u8 0x4A
    u8 0
    u8 0
  pstring "Statistics…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Master Analysis"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Market Summary"
    u8 0
    u8 0x4D
    u8 0
    u8 0
  pstring "Option Chains…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "General Market"
    u8 0
    u8 0x1B
    u8 125
    u8 0
  pstring "Pivot Report"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Trade Management Report"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Positions Report"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Trade List…"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end


resource 'MENU' 137 "Live"
  i16 137
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x007FFFFF
  pstring "Live"
  pstring "Start Live Quotes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Stop Live Quotes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Rebuild Intraday"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Headline News"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "News for Security…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Market Pulse"
    u8 0
    u8 0x1B
    u8 138
    u8 0
  pstring "Market Pulse Pages…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Server Settings…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Enable AutoPilot"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Server Name…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Ticker Settings…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Alert Sounds…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Quick Quote…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Portfolio Manager"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Trade Management…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Days of Intraday Data…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Buy and Sell Alert System…"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Test Trading Systems…"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 136 "Info"
  i16 136
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x00000007
  pstring "Info"
  pstring "Getting Started"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Keyboard Shortcuts"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' -16490 "Help"
  i16 -16490
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x00000003
  pstring "Help"
  pstring "Orravel Help"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 105 "Bars"
  i16 105
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x00000DEF
  pstring "Bars"
  pstring "Daily"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Weekly"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Monthly"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "5 Minutes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "15 Minutes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "30 Minutes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "60 Minutes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tick"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "One Minute"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 106 "Candles"
  i16 106
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x00000DEF
  pstring "Candles"
  pstring "Daily"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Weekly"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Monthly"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "5 Minutes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "15 Minutes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "30 Minutes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "60 Minutes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tick"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "One Minute"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 107 "Close Line"
  i16 107
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x00000DEF
  pstring "Close Line"
  pstring "Daily"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Weekly"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Monthly"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "5 Minutes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "15 Minutes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "30 Minutes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "60 Minutes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tick"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "One Minute"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 108 "Point and Figure"
  i16 108
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x00000DEF
  pstring "Point and Figure"
  pstring "Daily"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Weekly"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Monthly"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "5 Minutes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "15 Minutes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "30 Minutes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "60 Minutes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tick"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "One Minute"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 103 "Oscillators"
  i16 103
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x0000000F
  pstring "Oscillators"
  pstring "Williams A/D"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Percent R"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Ultimate Oscillator"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 104 "Volume Studies"
  i16 104
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x0000001F
  pstring "Volume Studies"
  pstring "Volume"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Volume Accumulation"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "On-Balance Volume"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Force Index"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 112 "Sort By"
  i16 112
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x000002FF
  pstring "Sort By"
  pstring "Symbol"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Name"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Kind"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Sector"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Date"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Candle Pattern"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Open Gap"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "List Order"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 113 "Then By"
  i16 113
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x07FFEFDF
  pstring "Then By"
  pstring "Change"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Percent Change"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Percent of Year High"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Percent of Year Low"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Year Range"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Volume"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Open Interest"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Volume Change"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Average Volume"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Volume to Average"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Stochastic %K"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "RSI"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "KSI"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "ADX"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Rate of Change"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "MACD Histogram"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "CCI"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "KMI"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Williams %R"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "TRIX"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "True Range"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Volatility"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Channel Position"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Rating"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 114 "Rank"
  i16 114
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x01FFFFFF
  pstring "Rank"
  pstring "Kind"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Sector"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Date"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Candle Pattern"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Open Gap"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Year Range"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Volume Change"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Average Volume"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Volume to Average"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Stochastic %K"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "RSI"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "KSI"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "ADX"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Rate of Change"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "MACD Histogram"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "CCI"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "KMI"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Williams %R"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "TRIX"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "True Range"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Volatility"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Channel Position"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Rating"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Clear Rank"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

# Items in the order of the study's line switches; the last item switches every line.
resource 'MENU' 116 "Fibonacci"
  i16 116
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x0000003F
  pstring "Fibonacci"
  pstring "Fans"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Time Zones"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Arcs"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Retracements"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "All Lines"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 117 "Gann"
  i16 117
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x0000000F
  pstring "Gann"
  pstring "Fan"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Range Lines"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "All Lines"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 125 "General Market"
  i16 125
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x0000001F
  pstring "General Market"
  pstring "Advance/Decline"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Highs/Lows"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Up/Down Volume"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "TRIN"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 110 "Recent Layouts"
  i16 110
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x00000005
  pstring "Recent Layouts"
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Clear Recent Layouts"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 111 "Recent Lists"
  i16 111
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x00000005
  pstring "Recent Lists"
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Clear Recent Lists"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 127 "Spare"
  i16 127
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x00000003
  pstring "Spare"
  pstring "Spare"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 124 "Font"
  i16 124
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x00007FFF
  pstring "Font"
  pstring "Charcoal"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Chicago"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Courier"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "DejaVu Sans"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "DejaVu Sans Mono"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "DejaVu Serif"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Geneva"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Helvetica"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Monaco"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "New York"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Palatino"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Symbol"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Times"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Liberation Sans"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 122 "Size"
  i16 122
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x000007FF
  pstring "Size"
  pstring "9 Point"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "10 Point"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "11 Point"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "12 Point"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "13 Point"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "14 Point"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "18 Point"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Smaller"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Larger"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 123 "Style"
  i16 123
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x000003FB
  pstring "Style"
  pstring "Plain"
    u8 0
    u8 0x54
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Bold"
    u8 0
    u8 0x42
    u8 0
    u8 0
  pstring "Italic"
    u8 0
    u8 0x49
    u8 0
    u8 0
  pstring "Underline"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Outline"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Shadow"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Condense"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Extend"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

# The bar in its order; the information menu (136) and Help are appended by start-up.
resource 'MBAR' 128 "MenuBar"
  u16 9
  i16 128
  i16 129
  i16 130
  i16 131
  i16 132
  i16 133
  i16 134
  i16 135
  i16 137
end

# Item titles the menus take with the modifier keys, by item number.
resource 'STR#' 1001 "Menu titles"
  string "Close"
  string "Close Related"
  string "Close All"
  string "Recover File…"
  string "Recover File…"
  string "Recover List…"
  string ""
  string ""
  string ""
  string ""
  string ""
  string ""
  string ""
  string "Add Holiday…"
  string "Edit Data…"
  string "Recover File…"
  string "Recover File…"
  string "Recover List…"
  string "Add Security…"
  string "Add Futures Contracts…"
  string "Add Option Series…"
  string ""
  string ""
  string "Import…"
  string "Import Options…"
  string "All Lists' Master Analysis"
end

resource 'STR ' 1001 "Data list title"
  pstring "Data List"
end
