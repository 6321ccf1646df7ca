-- Builds and saves an Ardour session as a user would in the editor: a stereo
-- track playing a steady tone through the high-pass, whose cutoff is automated
-- from a low to a high value. Run by ardour7-lua (Ardour's headless session
-- tool) with the Dummy back end:
--
--   ardour7-lua -- ardour-automate.lua FOLDER NAME RATE URI TONE LEVEL SLOPE
--                  CUTOFF_FROM CUTOFF_TO HOLD RAMP [automate|static]
--
-- The cutoff holds CUTOFF_FROM for HOLD seconds, moves to CUTOFF_TO over RAMP
-- seconds and holds that for HOLD seconds more. With "static" the lane stays
-- unused (the test's check must then fail).

local folder, name, rate, uri = arg[1], arg[2], tonumber (arg[3]), arg[4]
local tone, level, slope = tonumber (arg[5]), tonumber (arg[6]), tonumber (arg[7])
local cutoff_from, cutoff_to = tonumber (arg[8]), tonumber (arg[9])
local hold, ramp = tonumber (arg[10]), tonumber (arg[11])
local automate = arg[12] ~= "static"

-- Fails the tool (non-zero exit) with a message a test log can show.
local function require_that (condition, what)
	if not condition then
		print ("ardour-automate: " .. what)
		os.exit (1)
	end
end

-- A control by the name the bundle gives its port: its number as Ardour
-- counts controls, and its port index, which automation lanes go by.
local function control_named (plugin, label)
	local number = 0
	for port = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_is_control (port) then
			if plugin:parameter_is_input (port) and plugin:parameter_label (port) == label then
				return number, port
			end
			number = number + 1
		end
	end
	require_that (false, "the plug-in has no control named " .. label)
end

local function at_second (seconds)
	return Temporal.timepos_t (math.floor (seconds * rate))
end

AudioEngine:set_backend ("None (Dummy)", "", "")
require_that (AudioEngine:current_backend_name () == "Dummy", "no Dummy back end")
require_that (create_session (folder, name, rate), "could not create the session")

local tracks = Session:new_audio_track (2, 2, nil, 1, "Tone", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
require_that (tracks:size () == 1, "could not add a track")
local track = tracks:front ()

-- Ardour's own sine generator (a Lua DSP it ships) plays the tone first in the chain.
local generator = ARDOUR.LuaAPI.new_luaproc (Session, "SinGen")
require_that (not generator:isnil (), "no SinGen generator")
ARDOUR.LuaAPI.set_processor_param (generator, 0, tone)
ARDOUR.LuaAPI.set_processor_param (generator, 1, level)
require_that (track:add_processor_by_index (generator, 0, nil, true) == 0, "could not add the generator")

local highpass = ARDOUR.LuaAPI.new_plugin (Session, uri, ARDOUR.PluginType.LV2, "")
require_that (not highpass:isnil (), "LV2 plug-in " .. uri .. " not found")
require_that (track:add_processor_by_index (highpass, 1, nil, true) == 0, "could not add the plug-in")

local plugin = highpass:to_insert ():plugin (0)
local cutoff, cutoff_port = control_named (plugin, "Cutoff")
ARDOUR.LuaAPI.set_processor_param (highpass, control_named (plugin, "Slope"), slope)
ARDOUR.LuaAPI.set_processor_param (highpass, cutoff, cutoff_from)

local length = hold + ramp + hold
if automate then
	local parameter = Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, cutoff_port)
	local control = highpass:to_automatable ():automation_control (parameter, false)
	require_that (not control:isnil (), "no automation lane for the cutoff")
	local lane = control:alist ()
	lane:add (at_second (0), cutoff_from, false, false)
	lane:add (at_second (hold), cutoff_from, false, false)
	lane:add (at_second (hold + ramp), cutoff_to, false, false)
	lane:add (at_second (length), cutoff_to, false, false)
	control:set_automation_state (ARDOUR.AutoState.Play)
end

require_that (Session:save_state ("", false, false, false, false, false) == 0, "could not save the session")
close_session ()
