-- Run by ardour7-lua (Ardour's headless Lua session runner):
--   session.lua FORMAT PLUGIN RATE SESSION_DIR EXPORT_DIR FRAMES [PRESET [LABELS]]
-- Creates a session on the dummy audio backend with one MIDI track whose instrument is Vrell
-- (FORMAT "lv2" or "vst3", PLUGIN its URI or name), puts the note script "Vrell Test Notes" before
-- the instrument, and exports FRAMES frames of the master bus to a WAV file in EXPORT_DIR.
-- With PRESET, first notes the instrument's presets as Ardour lists them ("preset: LABEL") and
-- loads the one labelled PRESET; LABELS are the labels to look for, separated by "|". A PRESET
-- "state:FILE" gives the instrument a saved state instead (see below).
-- What the run finds goes, line by line, to EXPORT_DIR/findings.txt, written through at once:
-- the runner may abort while it closes the session, and what sat in its output buffer is lost.
-- The last line, "exported FRAMES frames", says that the run got as far as the export's end;
-- a check that failed leaves "failed: MESSAGE" as the last line instead.
--
-- Songs in time (read from the environment, each optional):
--   VRELL_TEMPOS      the tempo map: "BEAT:BPM" points separated by ";", from beat 0
--   VRELL_PARAMETERS  "NAME=VALUE" pairs separated by ";": plug-in parameters by the name Ardour
--                     shows, each set to its normalised VALUE (VST3 lists them)
--   VRELL_STATE       the label of a further preset to load (LV2: a state of parameters)
--   VRELL_SESSION     "save": set the session up, save it and stop ("saved" is its last finding);
--                     "open": open the saved session instead of making one, then export.
local format, plugin, rate, session_dir, export_dir, frames, preset =
	arg[1], arg[2], tonumber (arg[3]), arg[4], arg[5], tonumber (arg[6]), arg[7]
if preset == "" then preset = nil end
local phase = os.getenv ("VRELL_SESSION")

local findings = assert (io.open (export_dir .. "/findings.txt", "w"), "findings file not opened")
local function note (line)
	print (line)
	findings:write (line, "\n")
	findings:flush ()
end

-- A failed check says so in the findings ("failed: MESSAGE") before it stops the script: the
-- runner gives up when the same check fails in two runs in a row, and runs the session again
-- after any other failure (a runner that died, an engine that did not start).
local check = assert
assert = function (condition, message, ...)
	if not condition then note ("failed: " .. tostring (message)) end
	return check (condition, message, ...)
end

assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "no dummy backend")
AudioEngine:set_sample_rate (rate)
AudioEngine:set_buffer_size (256)
assert (AudioEngine:start (false) == 0, "audio engine did not start")

local function control_index (vrell, label)
	local n = 0
	for i = 0, vrell:parameter_count () - 1 do
		if vrell:parameter_is_input (i) and vrell:parameter_is_control (i) then
			local _, pd = vrell:get_parameter_descriptor (i, ARDOUR.ParameterDescriptor ())
			if pd[2].label == label then return n end
			n = n + 1
		end
	end
	return nil
end

local function export_master ()
	local export = Session:simple_export ()
	export:set_name ("master")
	export:set_folder (export_dir)
	export:set_range (0, frames)
	assert (export:set_preset ("8f0b7c52-3e0c-4f7e-a2a8-0c6f1d9e4b21"), "export preset not found")
	assert (export:check_outputs (), "nothing to export")
	assert (export:run_export (), "export failed")
	note ("exported " .. frames .. " frames")
	findings:close ()
	close_session ()
end

if phase == "open" then
	assert (load_session (session_dir, "vrell"), "saved session not opened")
	local tempo = Temporal.TempoMap.read ():quarters_per_minute_at (Temporal.timepos_t (0))
	note ("opened at " .. tempo .. " BPM")
	export_master ()
	return
end

assert (create_session (session_dir, "vrell", rate), "session not created")

local tempos = os.getenv ("VRELL_TEMPOS")
if tempos then
	local map = Temporal.TempoMap.write_copy ()
	for beat, bpm in string.gmatch (tempos, "([%d.]+):([%d.]+)") do
		local at = tonumber (beat) == 0 and Temporal.timepos_t (0)
			or Temporal.timepos_t.from_ticks (math.floor (tonumber (beat) * 1920 + 0.5))
		map:set_tempo (Temporal.Tempo (tonumber (bpm), tonumber (bpm), 4), at)
	end
	Temporal.TempoMap.update (map)
	note ("tempo map: " .. tempos)
end

local type = (format == "lv2") and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3
local info = ARDOUR.LuaAPI.new_plugin_info (plugin, type)
assert (not info:isnil (), "plug-in not found: " .. plugin)

local midi = ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1)
local stereo = ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2)
local tracks = Session:new_midi_track (midi, stereo, true, info, nil, nil, 1, "Vrell",
	ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
assert (tracks:size () == 1, "no MIDI track")
local track = tracks:front ()

local notes = ARDOUR.LuaAPI.new_luaproc (Session, "Vrell Test Notes")
assert (not notes:isnil (), "note script not found")
assert (track:add_processor_by_index (notes, 0, nil, true) == 0, "note script not inserted")

-- The instrument must feed both channels of the track: on a MIDI track (strict I/O) Ardour
-- gives a plug-in it does not take for an instrument no audio outputs at all.
local instrument = track:nth_plugin (1):to_insert ()
assert (instrument:output_streams ():n_audio () == 2,
	"the instrument has " .. instrument:output_streams ():n_audio () .. " audio outputs on the track")

-- A host hands parameter changes and a chosen program to the plug-in in its next process
-- cycles, and whatever is still queued when the export starts is lost. So the export waits until
-- the engine has run some cycles since (counted, not timed: on a busy machine a cycle comes late).
local function await_cycles (cycles)
	local from = AudioEngine:processed_samples ()
	local waited = 0
	while AudioEngine:processed_samples () < from + cycles * 256 do
		assert (waited < 30000, "the engine ran no process cycles for 30 s")
		ARDOUR.LuaAPI.usleep (10000)
		waited = waited + 10
	end
end

-- PRESET "state:FILE" gives the instrument a state through the session file, as a saved project
-- does: FILE holds the plug-in's part of the session (base64). Used for the VST3, whose preset
-- files Ardour's session runner cannot load into this plug-in (the runner hangs in the plug-in's
-- parameter refresh that follows the state).
local function load_state_through_session (file)
	Session:save_state ("", false, false, false, false, false)
	local path = session_dir .. "/vrell.ardour"
	local f = assert (io.open (path), "session file not found")
	local xml = f:read ("a")
	f:close ()
	f = assert (io.open (file), "state file not found")
	local chunk = f:read ("a")
	f:close ()
	local patched, count = xml:gsub ("<chunk>[^<]*</chunk>", function () return "<chunk>" .. chunk .. "</chunk>" end)
	assert (count == 1, "the session file holds " .. count .. " plug-in states")
	close_session ()
	f = assert (io.open (path, "w"))
	f:write (patched)
	f:close ()
	assert (load_session (session_dir, "vrell"), "session not reopened")
	note ("loaded preset: " .. file)
end

if preset and preset:find ("^state:") then
	-- Nothing may hold on to the session that closes.
	info, tracks, track, notes, instrument = nil, nil, nil, nil, nil
	collectgarbage ()
	load_state_through_session (preset:sub (7))
elseif preset then
	local vrell = instrument:plugin (0)
	-- The presets Ardour lists for the plug-in type (LV2: the bundle's), then those among the
	-- expected labels (arg[8], separated by "|") that the instance's own preset list holds:
	-- the list in the plug-in window's preset menu (VST3: the program list).
	for record in vrell:get_info ():get_presets (false):iter () do
		note ("preset: " .. record.label)
	end
	for label in string.gmatch (arg[8] or "", "[^|]+") do
		local record = vrell:preset_by_label (label)
		if record and record.valid then
			note ("preset: " .. record.label .. " (" .. record.uri .. ")")
		end
	end
	local record = vrell:preset_by_label (preset)
	assert (record and record.valid, "no preset " .. preset)
	assert (vrell:load_preset (record), "preset " .. preset .. " not loaded")
	note ("loaded preset: " .. vrell:last_preset ().label)
	-- The program is in place before any setting is made: its change comes after them otherwise.
	await_cycles (32)
end

-- Each setting is read back once the engine has run: one that does not hold is noted and made
-- again, a few times at most.
local parameters = os.getenv ("VRELL_PARAMETERS")
if parameters then
	local vrell = instrument:plugin (0)
	local settings = {}
	for name, value in string.gmatch (parameters, "([^=;]+)=([^;]+)") do
		local index = control_index (vrell, name)
		assert (index, "no parameter " .. name)
		settings[#settings + 1] = { name = name, index = index, value = tonumber (value) }
	end
	local pending = settings
	for _ = 1, 3 do
		for _, setting in ipairs (pending) do
			assert (ARDOUR.LuaAPI.set_processor_param (track:nth_plugin (1), setting.index, setting.value),
				"parameter " .. setting.name .. " not set")
			note ("set " .. setting.name .. " to " .. setting.value)
		end
		await_cycles (32)
		local lost = {}
		for _, setting in ipairs (settings) do
			local now = ARDOUR.LuaAPI.get_processor_param (track:nth_plugin (1), setting.index)
			if math.abs (now - setting.value) > 1e-4 then
				note ("setting lost: " .. setting.name .. " reads " .. now .. ", set to " .. setting.value)
				lost[#lost + 1] = setting
			end
		end
		pending = lost
		if #pending == 0 then break end
	end
	assert (#pending == 0, "the settings do not hold")
end

local state = os.getenv ("VRELL_STATE")
if state then
	local vrell = instrument:plugin (0)
	local record = vrell:preset_by_label (state)
	assert (record and record.valid, "no preset " .. state)
	assert (vrell:load_preset (record), "preset " .. state .. " not loaded")
	note ("loaded state: " .. state)
	await_cycles (32)
end


if phase == "save" then
	assert (Session:save_state ("", false, false, false, false, false) == 0, "session not saved")
	note ("saved")
	findings:close ()
	close_session ()
	return
end

export_master ()
